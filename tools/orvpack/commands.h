#pragma once
// The commands of the pack tool; each fails with tools::TToolError naming the
// file and the problem.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvpack {

struct TCreateOptions {
  bool variant2 = false;
  bool upperCase = false;
  std::optional<uint64_t> seed;
};

void Create(const std::filesystem::path& archive, const std::vector<std::string>& inputs,
            const TCreateOptions& options);
void List(const std::filesystem::path& archive, bool details);
void Extract(const std::filesystem::path& archive, const std::vector<std::string>& members,
             const std::filesystem::path& folder);
// Adds members, replacing those with the same name; with mustExist every
// input must replace a member.
void Add(const std::filesystem::path& archive, const std::vector<std::string>& inputs,
         std::optional<uint64_t> seed, bool mustExist);

}  // namespace orvpack
