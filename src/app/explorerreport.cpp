#include "app/explorerreport.h"

#include <fstream>
#include <utility>

#include "app/jsonstring.h"

namespace {

using TFault = TExplorerReport::TFault;

// The report's fault lists with their headings and JSON keys, in report order.
std::vector<std::pair<const char*, const std::vector<TFault>*>> Lists(const TExplorerReport& report) {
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
  return "Script and file errors";
}

}  // namespace

int64_t TExplorerReport::FaultCount() const {
  int64_t count = 0;
  for (const auto& [key, list] : Lists(*this)) count += static_cast<int64_t>(list->size());
  return count;
}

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
  for (const auto& [key, list] : Lists(*this)) {
    out += ",\n  \"" + std::string(key) + "\": [";
    for (size_t i = 0; i < list->size(); ++i) {
      const TFault& fault = (*list)[i];
      out += (i ? ",\n    " : "\n    ") + std::string("{\"where\": ") + JsonString(fault.where) +
             ", \"what\": " + JsonString(fault.what) + "}";
    }
    out += list->empty() ? "]" : "\n  ]";
  }
  return out + "\n}\n";
}

bool TExplorerReport::Write(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << (file.extension() == ".json" ? Json() : Text());
  return static_cast<bool>(out.flush());
}
