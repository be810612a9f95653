/*
 * Formats the explorer's findings as plain text or JSON. Both forms, and the fault count, take
 * their lists from the same two tables of keys and list pointers, so a list added to a table
 * appears everywhere that table is used. Faults and translation findings are kept in separate
 * tables because only the first count as faults. Write picks the form by the file's extension.
 */
#include "app/explorerreport.h"

#include <fstream>
#include <utility>

#include "app/jsonstring.h"

namespace {

using TFault = TExplorerReport::TFault;

// The report's fault lists with their headings and JSON keys, in report order.
std::vector<std::pair<const char*, const std::vector<TFault>*>> Lists(const TExplorerReport& report) {
  // The entries point into the report passed in and copy nothing, so they are valid only while
  // that report lives.
  return {{"unreached_messages", &report.unreachedMessages},
          {"missing_targets", &report.missingTargets},
          {"missing_files", &report.missingFiles},
          {"bad_saves", &report.badSaves},
          {"script_errors", &report.scriptErrors}};
}

const char* Heading(std::string_view key) {
  if (key == "unreached_messages") return "Messages never reached";
  if (key == "missing_targets") return "Targets that do not exist";
  if (key == "missing_files") return "Files that cannot be found";
  if (key == "bad_saves") return "Saves that do not load to the same state";
  // Any key not named above ends up here, so a new fault list needs its own line or it is printed
  // under this heading.
  return "Script and file errors";
}

// Kept out of Lists so that these do not add to the fault count: a report with 40 untranslated
// texts and no other findings has 0 faults.
std::vector<std::pair<const char*, const std::vector<TFault>*>> TranslationLists(
    const TExplorerReport& report) {
  return {{"untranslated", &report.untranslated}, {"fuzzy", &report.fuzzy}, {"refused", &report.refused}};
}

const char* TranslationHeading(std::string_view key) {
  if (key == "untranslated") return "Texts not translated";
  if (key == "fuzzy") return "Translations marked fuzzy";
  return "Translations refused (their {n} or [[links]] differ, or their original changed)";
}

}  // namespace

int64_t TExplorerReport::FaultCount() const {
  int64_t count = 0;
  for (const auto& [key, list] : Lists(*this)) count += static_cast<int64_t>(list->size());
  return count;
}

// Empty lists are left out here, heading included. The translation part appears only when a
// language is set, and then its line of totals is printed even if all three counts are 0.
std::string TExplorerReport::Text() const {
  std::string out = "routes: " + std::to_string(routes) + "\nbranch points: " + std::to_string(branchPoints) +
                    "\nmessages: " + std::to_string(messagesReached) + " of " +
                    std::to_string(messagesTotal) + " reached, " + std::to_string(messagesShown) +
                    " shown on all routes\nsteps: " + std::to_string(steps) +
                    "\nfaults: " + std::to_string(FaultCount()) + "\n";
  for (const auto& [key, list] : Lists(*this)) {
    if (list->empty()) continue;
    out += "\n" + std::string(Heading(key)) + " (" + std::to_string(list->size()) + "):\n";
    for (const TFault& fault : *list) out += "  " + fault.where + ": " + fault.what + "\n";
  }
  if (language.empty()) return out;
  out += "\ntranslation " + language + ": " + std::to_string(untranslated.size()) + " untranslated, " +
         std::to_string(fuzzy.size()) + " fuzzy, " + std::to_string(refused.size()) + " refused\n";
  for (const auto& [key, list] : TranslationLists(*this)) {
    if (list->empty()) continue;
    out += "\n" + std::string(TranslationHeading(key)) + " (" + std::to_string(list->size()) + "):\n";
    for (const TFault& fault : *list) out += "  " + fault.where + ": " + fault.what + "\n";
  }
  return out;
}

std::string TExplorerReport::Json() const {
  std::string out = "{\n  \"routes\": " + std::to_string(routes) +
                    ",\n  \"branch_points\": " + std::to_string(branchPoints) +
                    ",\n  \"messages_total\": " + std::to_string(messagesTotal) +
                    ",\n  \"messages_reached\": " + std::to_string(messagesReached) +
                    ",\n  \"messages_shown\": " + std::to_string(messagesShown) +
                    ",\n  \"steps\": " + std::to_string(steps) +
                    ",\n  \"faults\": " + std::to_string(FaultCount());
  // This is a copy of the table, so the translation lists can be appended to it and written by the
  // same loop as the faults.
  auto lists = Lists(*this);
  if (!language.empty()) {
    out += ",\n  \"language\": " + JsonString(language);
    for (const auto& list : TranslationLists(*this)) lists.push_back(list);
  }
  // Unlike the text form, an empty list is still written, as "missing_files": [], so a reader
  // finds the key in every report.
  for (const auto& [key, list] : lists) {
    out += ",\n  \"" + std::string(key) + "\": [";
    for (size_t i = 0; i < list->size(); ++i) {
      const TFault& fault = (*list)[i];
      // The comma goes before each entry but the first, so none is left after the last one, which
      // JSON does not allow.
      out += (i ? ",\n    " : "\n    ") + std::string("{\"where\": ") + JsonString(fault.where) +
             ", \"what\": " + JsonString(fault.what) + "}";
    }
    out += list->empty() ? "]" : "\n  ]";
  }
  return out + "\n}\n";
}

bool TExplorerReport::Write(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The comparison is exact: "out.json" gets JSON, while "out.JSON" or a name without an extension
  // gets the text.
  out << (file.extension() == ".json" ? Json() : Text());
  // A file that could not be opened also ends up false here, as the stream stays failed through
  // the write and the flush.
  return static_cast<bool>(out.flush());
}
