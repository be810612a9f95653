/*
 * Carries out the create, list, extract and add commands on pack archives. Create and Add both
 * build a list of inputs, each a name with a source file, offset and size, and pass it to
 * WriteArchive. Add describes the old members as ranges of the existing archive, so kept members
 * are read from it while the new one is written. List and Extract go through OpenArchive and read
 * entries by index. Output goes to a temporary that is committed last, and pack errors are
 * rethrown as TToolError with the archive's path.
 */
#include "orvpack/commands.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "common/toolbase.h"
#include "files/file.h"
#include "files/names.h"
#include "files/packarchive.h"
#include "files/packwriter.h"
#include "orvpack/progress.h"
#include "qelib/codepage.h"

namespace fs = std::filesystem;
using tools::TToolError;

namespace orvpack {

namespace {

// Bounds the memory used for copying, whatever the size of the member.
constexpr size_t kPiece = 1048576;

std::string Utf8(const qelib::TString& cp932) { return qelib::Cp932ToUtf8(cp932); }

TPackInput FileInput(const fs::path& file, const std::string& name) {
  std::error_code error;
  // Uses the error code form so that a failure is reported as a TToolError naming the file.
  const uint64_t size = fs::file_size(file, error);
  if (error) throw TToolError(file.string() + ": " + error.message());
  TPackInput input;
  input.name = tools::Cp932Name(name, file.string());
  input.file = file;
  input.size = size;
  return input;
}

// The members a FILE or DIR argument stands for.
void CollectInputs(const std::string& argument, std::vector<TPackInput>& inputs) {
  const fs::path path(argument);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) throw TToolError(argument + ": no such file or folder");
  if (fs::is_regular_file(status)) {
    // A file given directly is stored under its bare file name; the folders in the argument are
    // dropped.
    inputs.push_back(FileInput(path, path.filename().string()));
    return;
  }
  if (!fs::is_directory(status)) throw TToolError(argument + ": neither a file nor a folder");
  std::vector<fs::path> files;
  // Follows links to folders. A failed step ends the loop with error set, which is why it is
  // tested only afterwards.
  for (fs::recursive_directory_iterator it(path, fs::directory_options::follow_directory_symlink, error), end;
       !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (error) throw TToolError(argument + ": " + error.message());
  // Folder iteration has no fixed order; sorting makes the member list the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Names are relative to the given folder and use forward slashes: a/b.txt inside data becomes
    // a/b.txt, without data.
    inputs.push_back(FileInput(file, file.lexically_relative(path).generic_string()));
  }
}

std::vector<TPackInput> CollectAll(const std::vector<std::string>& arguments) {
  std::vector<TPackInput> inputs;
  for (const std::string& argument : arguments) CollectInputs(argument, inputs);
  return inputs;
}

// Writes the archive through a temporary beside it, renamed into place only
// when everything was written.
void WriteArchive(const fs::path& archive, std::vector<TPackInput> members, const TPackOptions& options) {
  tools::TOutputFile output(archive);
  std::ofstream out(output.Temporary(), std::ios::binary | std::ios::trunc);
  if (!out) throw TToolError(archive.string() + ": cannot open for writing");
  TProgress progress("packing");
  WritePack(out, std::move(members), options,
            [&](size_t done, size_t total, const qelib::TString&) { progress.Update(done, total); });
  // Closing flushes the last buffered bytes, so the stream is tested after it and before the
  // commit. A full disk may only show up here.
  out.close();
  if (!out) throw TToolError(archive.string() + ": write failed");
  output.Commit();
}

void OpenArchive(const fs::path& archive, TPackArchive& pack) {
  std::error_code error;
  // Tested separately so that a missing archive and a damaged one get different messages.
  if (!fs::is_regular_file(archive, error)) throw TToolError(archive.string() + ": no such archive");
  if (!pack.OpenFile(archive)) throw TToolError(archive.string() + ": not a pack archive, or damaged");
}

// Copies one byte range of the archive into its own file, opening the archive anew for each
// member. The target is committed only after the whole range was copied.
void CopyMember(const fs::path& archive, uint64_t offset, uint64_t size, const fs::path& target) {
  TFile in = TFile::OpenForRead(archive);
  if (!in.Valid() || !in.Seek(offset)) throw TToolError(archive.string() + ": cannot read");
  tools::TOutputFile output(target);
  std::ofstream out(output.Temporary(), std::ios::binary | std::ios::trunc);
  if (!out) throw TToolError(target.string() + ": cannot open for writing");
  // Small members get a buffer of their own size. A member of 2500000 bytes is copied as 1048576,
  // 1048576 and 402848; an empty one skips the loop and still yields an empty file.
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(size, kPiece)));
  for (uint64_t left = size; left > 0;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
    size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the piece is full. Zero
    // bytes means the archive ended too early.
    while (got < want) {
      const size_t n = in.Read(piece.data() + got, want - got);
      if (n == 0) throw TToolError(archive.string() + ": ends inside a member");
      got += n;
    }
    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(want));
    left -= want;
  }
  out.close();
  if (!out) throw TToolError(target.string() + ": write failed");
  output.Commit();
}

// Where member i lands below folder; refuses a member that would land outside
// it, lies beyond the end of the file, or would replace the archive itself.
fs::path ExtractTarget(const fs::path& archive, TPackArchive& pack, int32_t i, const fs::path& folder) {
  const std::string name = files::DiskName(pack.NameAt(i));
  const std::optional<fs::path> relative = files::ContainedPath(name);
  if (!relative)
    throw TToolError(archive.string() + ": member \"" + name + "\" would land outside " + folder.string());
  if (!pack.Readable(i))
    throw TToolError(archive.string() + ": member \"" + name + "\" lies beyond the end of the file");
  const fs::path target = folder / *relative;
  std::error_code error;
  // Compares the files themselves, not the spelling of their paths, so a link to the archive is
  // caught too. If the target does not exist yet, the call returns false and the error is
  // deliberately left unread.
  if (fs::equivalent(target, archive, error)) {
    throw TToolError(archive.string() + ": member \"" + name + "\" would overwrite the archive itself");
  }
  return target;
}

}  // namespace

void Create(const fs::path& archive, const std::vector<std::string>& inputs, const TCreateOptions& options) {
  TPackOptions packOptions;
  packOptions.variant2 = options.variant2;
  packOptions.upperCase = options.upperCase;
  // Without a seed the keys are derived from 0, so they do not vary from run to run.
  KeysFromSeed(options.seed.value_or(0), packOptions);
  try {
    WriteArchive(archive, CollectAll(inputs), packOptions);
  } catch (const TPackError& e) {
    throw TToolError(archive.string() + ": " + e.what());
  }
}

void List(const fs::path& archive, bool details) {
  TPackArchive pack;
  OpenArchive(archive, pack);
  if (details) {
    std::cout << "# " << (pack.Variant2() ? "fPK2" : "fPK ") << ", " << pack.Count() << " members"
              << (pack.UpperCaseNames() ? ", upper-case names" : "") << "\n";
  }
  for (int32_t i = 0; i < pack.Count(); ++i) {
    const std::string name = Utf8(pack.NameAt(i));
    if (details) {
      const TPackArchive::TEntry* e = pack.EntryAt(i);
      // Prints size, position and name separated by tabs. The position counts from the start of
      // the archive file, since the entry's own offset is relative to the data base.
      std::cout << e->size << "\t" << pack.DataBase() + e->dataOffset << "\t" << name
                << (pack.Readable(i) ? "" : "\t(beyond the end of the file)") << "\n";
    } else {
      std::cout << name << "\n";
    }
  }
}

void Extract(const fs::path& archive, const std::vector<std::string>& members, const fs::path& folder) {
  TPackArchive pack;
  OpenArchive(archive, pack);
  std::vector<int32_t> chosen;
  // An empty list stands for the whole archive, in its own order.
  if (members.empty()) {
    for (int32_t i = 0; i < pack.Count(); ++i) chosen.push_back(i);
  } else {
    std::map<qelib::TString, int32_t> index;
    // emplace keeps the first of several members with the same name, so a request by name extracts
    // that one.
    for (int32_t i = 0; i < pack.Count(); ++i) index.emplace(pack.NameAt(i), i);
    for (const std::string& member : members) {
      qelib::TString key = tools::Cp932Name(member, member);
      // Names are matched exactly, so for an upper-case archive the request is folded before the
      // lookup.
      if (pack.UpperCaseNames()) key = files::FoldPackName(key);
      const auto found = index.find(key);
      if (found == index.end()) throw TToolError(archive.string() + ": no member \"" + member + "\"");
      // Members are extracted in the order requested, not in archive order.
      chosen.push_back(found->second);
    }
  }
  // Every target is checked before anything is written, so a refused member
  // leaves no partial extraction behind.
  std::vector<fs::path> targets;
  for (const int32_t i : chosen) targets.push_back(ExtractTarget(archive, pack, i, folder));
  TProgress progress("extracting");
  for (size_t k = 0; k < chosen.size(); ++k) {
    progress.Update(k, chosen.size());
    const fs::path& target = targets[k];
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) throw TToolError(target.parent_path().string() + ": " + error.message());
    const TPackArchive::TEntry* e = pack.EntryAt(chosen[k]);
    CopyMember(archive, pack.DataBase() + e->dataOffset, e->size, target);
  }
}

// Rebuilds the archive with the inputs added or put in place of members with the same name. With
// mustExist set, an input that matches no member is an error, so nothing new can be added.
void Add(const fs::path& archive, const std::vector<std::string>& inputs, std::optional<uint64_t> seed,
         bool mustExist) {
  TPackArchive pack;
  OpenArchive(archive, pack);
  // The format variant, name case and keys are taken over from the existing archive; a given seed
  // replaces only what KeysFromSeed sets.
  TPackOptions options;
  options.variant2 = pack.Variant2();
  options.upperCase = pack.UpperCaseNames();
  options.listKey = pack.ListKey();
  options.namesKey = pack.NamesKey();
  if (seed) KeysFromSeed(*seed, options);

  std::map<qelib::TString, TPackInput> members;
  for (int32_t i = 0; i < pack.Count(); ++i) {
    // Checked before the inputs are looked at, so one unreadable member stops the command even if
    // an input would have replaced it.
    if (!pack.Readable(i)) {
      throw TToolError(archive.string() + ": member \"" + Utf8(pack.NameAt(i)) +
                       "\" lies beyond the end of the file");
    }
    const TPackArchive::TEntry* e = pack.EntryAt(i);
    TPackInput input;
    input.name = pack.NameAt(i);
    // The old member is not loaded here; its bytes stay in the archive, which must therefore
    // remain in place until the new one is complete.
    input.file = archive;
    input.offset = pack.DataBase() + e->dataOffset;
    input.size = e->size;
    // Unlike the lookup in Extract, the last of several members with the same name wins here.
    members[input.name] = std::move(input);
  }
  // Records the keys taken by inputs, apart from the old members. Replacing an old member is
  // allowed, but without this a second input with the same key would silently displace the first.
  std::map<qelib::TString, bool> given;
  for (TPackInput& input : CollectAll(inputs)) {
    const qelib::TString key = options.upperCase ? files::FoldPackName(input.name) : input.name;
    if (given[key]) throw TToolError(archive.string() + ": two inputs for the member \"" + Utf8(key) + "\"");
    given[key] = true;
    if (mustExist && members.count(key) == 0) {
      throw TToolError(archive.string() + ": no member \"" + Utf8(input.name) + "\" to replace");
    }
    // Only the map key is folded; the input keeps its name as it was given.
    members[key] = std::move(input);
  }
  std::vector<TPackInput> list;
  // The list follows the map's key order, so the new archive's inputs are passed sorted by name
  // and not in their former order.
  for (auto& [name, input] : members) list.push_back(std::move(input));
  try {
    WriteArchive(archive, std::move(list), options);
  } catch (const TPackError& e) {
    throw TToolError(archive.string() + ": " + e.what());
  }
}

}  // namespace orvpack
