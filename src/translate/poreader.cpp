#include "translate/poreader.h"

#include <gettext-po.h>

namespace translate {

namespace {

// The reader reports through plain function pointers, so the diagnostics of
// the file being read are gathered here; reading is not reentrant.
std::vector<std::string>* gathered = nullptr;

std::string current;  // the file being read, for reports that name none

std::string Place(const char* filename, size_t line) {
  std::string place = filename ? filename : current;
  if (line != static_cast<size_t>(-1)) place += ":" + std::to_string(line);
  return place;
}

// A fatal error only ever comes once the whole file is parsed (as the
// count of errors found), so returning from it loses nothing.
void Report(int, po_message_t, const char* filename, size_t line, size_t, int, const char* text) {
  if (gathered) gathered->push_back(Place(filename, line) + ": " + (text ? text : "error"));
}

void Report2(int severity, po_message_t message, const char* filename, size_t line, size_t column,
             int multiline, const char* text, po_message_t, const char*, size_t, size_t, int, const char*) {
  Report(severity, message, filename, line, column, multiline, text);
}

}  // namespace

TPoFile ReadPoFile(const std::filesystem::path& path) {
  TPoFile result;
  current = path.string();
  gathered = &result.diagnostics;
  const po_xerror_handler handler{Report, Report2};
  po_file_t file = po_file_read(current.c_str(), &handler);
  gathered = nullptr;
  if (!file) {
    result.diagnostics.push_back(current + ": cannot be read");
    return result;
  }
  result.opened = true;
  po_message_iterator_t messages = po_message_iterator(file, nullptr);
  while (po_message_t message = po_next_message(messages)) {
    const char* id = po_message_msgid(message);
    if (po_message_is_obsolete(message) || !id || !*id) continue;
    const char* context = po_message_msgctxt(message);
    const char* translation = po_message_msgstr(message);
    result.catalogue.Add(context ? context : "",
                         {id, translation ? translation : "", po_message_is_fuzzy(message) != 0, current});
  }
  po_message_iterator_free(messages);
  po_file_free(file);
  return result;
}

}  // namespace translate
