#pragma once
// Where the script system's diagnostics go. Errors are always formatted;
// traces only while tracing is on ("-T"). The sink decides what becomes of
// them: the program routes them to stderr in automation mode and drops them
// otherwise. Script errors never stop a script.
#include <cstdarg>
#include <functional>
#include <string>

namespace script {

enum class TDiagnosticLevel : uint8_t { Error, Trace };

using TDiagnosticSink = std::function<void(TDiagnosticLevel, const std::string&)>;

class TScriptDiagnostics {
public:
  void SetSink(TDiagnosticSink newSink) { sink = std::move(newSink); }
  void SetTrace(bool on) { trace = on; }
  bool Tracing() const { return trace; }

  // printf-style; the text is cut at 1,023 bytes. Texts and arguments are
  // UTF-8 (module names are converted before they are passed).
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
  void Emit(TDiagnosticLevel level, const char* format, va_list args);

  TDiagnosticSink sink;
  bool trace = false;
};

}  // namespace script
