/*
 * Keeps the stack of loaded modules and moves control within and between them; the top one is
 * running. Jump, Call and Return change either the running module's position or the stack itself,
 * while fetching, texts, names and locals go to the top module. A parsed image is cached and
 * copied for each stack entry, so two entries of one module have separate state. Start sets the
 * capacity and the size of the locals that later loads depend on.
 */
#include "script/scriptsystem.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "qelib/codepage.h"

namespace script {

std::string Printable(const qelib::TString& cp932) { return qelib::Cp932ToUtf8(cp932); }

TScriptSystem::TScriptSystem(TModuleSource& moduleSource, TScriptDiagnostics& sink)
    : source(moduleSource), diagnostics(sink) {}

bool TScriptSystem::Start(const TScriptStartParameters& newParameters) {
  Reset();
  // Without this, a module changed in the source since the last start would still run in its old
  // form.
  parsed.clear();
  parameters = newParameters;
  diagnostics.SetTrace(parameters.trace);
  if (!ReplaceTop(parameters.startModule)) {
    diagnostics.Error("\"%s\" が見つからないのでスクリプトシステムを開始できません",
                      Printable(parameters.startModule).c_str());
    return false;
  }
  diagnostics.Trace("最初のファイルとして \"%s\" に制御が移ります",
                    Printable(parameters.startModule).c_str());
  return true;
}

void TScriptSystem::Reset() { stack.clear(); }

// Misses are cached too: a name that was not found stays missing until the next Start, even if the
// source gains it.
const TModuleImage* TScriptSystem::Parsed(const qelib::TString& name) {
  auto found = parsed.find(name);
  if (found == parsed.end()) {
    const std::optional<TBytes> bytes = source.Find(name);
    found = parsed.emplace(name, bytes ? std::optional(ParseModule(*bytes)) : std::nullopt).first;
  }
  return found->second ? &*found->second : nullptr;
}

std::unique_ptr<TScriptFile> TScriptSystem::LoadModule(const qelib::TString& name, bool bySystem) {
  const TModuleImage* image = Parsed(name);
  if (!image) return nullptr;
  auto file = std::make_unique<TScriptFile>();
  file->Load(name, *image, parameters.localBytes, bySystem);
  return file;
}

bool TScriptSystem::TargetName(int32_t target, qelib::TString& out) const {
  return Running() && Running()->Name(static_cast<uint32_t>(target) & kNameOffsetMask, out);
}

bool TScriptSystem::Fetch(TInstruction& out) { return Running() && Running()->Fetch(out); }

bool TScriptSystem::Peek(TInstruction& out, std::span<const uint16_t> skip) const {
  return Running() && Running()->Peek(out, skip);
}

// A target below kModuleTargetBase is a position in the running module; a higher one carries an
// offset into that module's name pool. The name is copied out before ReplaceTop destroys the
// module it came from.
void TScriptSystem::Jump(int32_t target) {
  if (stack.empty() || target == kNoTarget) return;
  if (static_cast<uint32_t>(target) < kModuleTargetBase) {
    Running()->SetPosition(target);
    return;
  }
  qelib::TString name;
  TargetName(target, name);
  diagnostics.Trace("JUMP によって \"%s\" というモジュールに制御を移します", Printable(name).c_str());
  if (Depth() > 1) {
    diagnostics.Error(
        "\"%s\" が CALL で呼ばれたまま (call nest バッファが使われたまま) ファイル間 JUMP "
        "が行われましたが、大丈夫ですか？",
        Printable(Running()->Name()).c_str());
  }
  if (!ReplaceTop(name)) {
    diagnostics.Error("\"%s\" というモジュールは存在しないので Jump できません", Printable(name).c_str());
  }
}

// The old top is gone even when loading fails. name must not refer into the popped module, which
// is destroyed before name is read.
bool TScriptSystem::ReplaceTop(const qelib::TString& name) {
  if (!stack.empty()) stack.pop_back();
  std::unique_ptr<TScriptFile> file = LoadModule(name, false);
  if (!file) return false;
  stack.push_back(std::move(file));
  return true;
}

// A returnPosition of -1 means the instruction after the call, since Fetch has already moved the
// position there.
void TScriptSystem::Call(int32_t target, int32_t returnPosition) {
  if (stack.empty() || target == kNoTarget) return;
  TScriptFile* caller = Running();
  if (static_cast<uint32_t>(target) < kModuleTargetBase) {
    // A full return stack ignores the call rather than losing a return.
    if (caller->PushReturn(returnPosition == -1 ? caller->Position() : returnPosition)) {
      caller->SetPosition(target);
    }
    return;
  }
  qelib::TString name;
  TargetName(target, name);
  diagnostics.Trace("CALL によって \"%s\" というモジュールに制御を移します", Printable(name).c_str());
  // Between modules the caller's own position serves as the return address. The pointer survives a
  // growing stack because the vector's elements only own the files.
  if (PushModule(name, false) && returnPosition != -1) caller->SetPosition(returnPosition);
}

bool TScriptSystem::PushModule(const qelib::TString& name, bool bySystem) {
  if (Depth() >= parameters.capacity) {
    diagnostics.Error("ファイル単位の call のネストが深すぎです");
    return false;
  }
  std::unique_ptr<TScriptFile> file = LoadModule(name, bySystem);
  if (!file) {
    diagnostics.Error("\"%s\" というモジュールは存在しないので Call できません", Printable(name).c_str());
    return false;
  }
  stack.push_back(std::move(file));
  return true;
}

bool TScriptSystem::SystemCall(const qelib::TString& name, bool bySystem) {
  if (stack.empty()) return false;
  diagnostics.Trace("システムからの CALL によって \"%s\" というモジュールに制御を映します",
                    Printable(name).c_str());
  return PushModule(name, bySystem);
}

bool TScriptSystem::LeaveSystemCall() {
  const auto entered =
      std::find_if(stack.rbegin(), stack.rend(), [](const auto& file) { return file->EnteredBySystem(); });
  if (entered == stack.rend()) return false;
  // base() points one past the found entry, so prev gives the entry itself. With A, B (entered by
  // the system) and C on the stack, B and C go and A runs again.
  stack.erase(std::prev(entered.base()), stack.end());
  return true;
}

// Calls inside the module are undone first. After that the bottom module stays and gives false; a
// module entered by the system is popped and also gives false, while one entered by a script's
// CALL is popped and gives true.
bool TScriptSystem::Return() {
  if (stack.empty()) return true;
  if (Running()->PopReturn()) return true;
  if (Depth() < 2) return false;
  if (Running()->EnteredBySystem()) {
    stack.pop_back();
    return false;
  }
  diagnostics.Trace("RETURN によって \"%s\" に制御が戻ります",
                    Printable(Module(Depth() - 2)->Name()).c_str());
  stack.pop_back();
  return true;
}

void TScriptSystem::Rewind(int32_t n) {
  if (TScriptFile* file = Running()) file->Rewind(n);
}

TTextUnits TScriptSystem::Text(uint32_t offset) const {
  return Running() ? Running()->Text(offset) : TTextUnits{};
}

bool TScriptSystem::Name(uint32_t offset, qelib::TString& out) const {
  out.clear();
  return Running() && Running()->Name(offset, out);
}

float* TScriptSystem::Local(int32_t index) {
  // The index is widened so that the product cannot overflow. With 1026 bytes, index 256 passes
  // here (1024 < 1026), but the file holds 256 floats and gives null.
  if (!Running() || index < 0 || static_cast<int64_t>(index) * 4 >= parameters.localBytes) return nullptr;
  return Running()->Local(index);
}

uint32_t TScriptSystem::Unique() const { return Running() ? Running()->Unique() : 0; }

int32_t TScriptSystem::MessageCount() const {
  return Running() ? static_cast<int32_t>(Running()->Image().messages.size()) : 0;
}

std::optional<int32_t> TScriptSystem::MessageAddress(int32_t number) const {
  if (number < 0 || number >= MessageCount()) return std::nullopt;
  return static_cast<int32_t>(Running()->Image().messages[static_cast<size_t>(number)]);
}

void TScriptSystem::SetCurrentMessage(int32_t textOffset) {
  if (TScriptFile* file = Running()) file->SetCurrentMessage(textOffset);
}

qelib::TString TScriptSystem::PlainText() const {
  // Searched from the top, so while a called module has shown no message its caller's message is
  // the answer.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const TScriptFile& file = **it;
    if (file.CurrentMessage() == -1) continue;
    return script::PlainText(file.Text(static_cast<uint32_t>(file.CurrentMessage())));
  }
  return {};
}

int32_t TScriptSystem::SavedSize() {
  // One module "start" with 1024 bytes of locals takes 4 + 6 + 2061 = 2071 bytes; the 6 includes
  // the name's zero byte.
  int32_t size = 4;
  for (const auto& file : stack) size += static_cast<int32_t>(file->Name().size()) + 1 + file->SavedSize();
  return size;
}

int32_t TScriptSystem::SaveTo(uint8_t* buffer) {
  uint8_t* p = buffer;
  const int32_t depth = Depth();
  std::memcpy(p, &depth, 4);
  p += 4;
  for (const auto& file : stack) {
    std::memcpy(p, file->Name().c_str(), file->Name().size() + 1);
    p += file->Name().size() + 1;
    p += file->SaveTo(p);
  }
  return static_cast<int32_t>(p - buffer);
}

// The modules are rebuilt aside and replace the stack only at the end, so a refused record leaves
// the running modules as they were. The record does not hold the number of locals, so localBytes
// must be the same as when it was saved.
int32_t TScriptSystem::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  if (buffer == nullptr || length < 4) return -1;
  int32_t depth;
  std::memcpy(&depth, buffer, 4);
  if (depth < 0 || depth > parameters.capacity) return -1;
  int32_t at = 4;
  std::vector<std::unique_ptr<TScriptFile>> loaded;
  for (int32_t i = 0; i < depth; ++i) {
    const void* end = std::memchr(buffer + at, 0, static_cast<size_t>(length - at));
    if (end == nullptr) return -1;
    const qelib::TString name(reinterpret_cast<const char*>(buffer + at),
                              static_cast<size_t>(static_cast<const uint8_t*>(end) - (buffer + at)));
    at += static_cast<int32_t>(name.size()) + 1;
    // The flag given here is provisional; the file's LoadFrom sets it from the record.
    std::unique_ptr<TScriptFile> file = LoadModule(name, false);
    if (!file) {
      diagnostics.Error("saved game names module \"%s\", which no longer exists", Printable(name).c_str());
      return -1;
    }
    const int32_t used = file->LoadFrom(context, buffer + at, length - at);
    if (used < 0) return -1;
    at += used;
    loaded.push_back(std::move(file));
  }
  stack = std::move(loaded);
  return at;
}

}  // namespace script
