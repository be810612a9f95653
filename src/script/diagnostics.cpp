/*
 * Formats printf-style messages into a fixed buffer and passes them to the sink with their level.
 */
#include "script/diagnostics.h"

#include <cstdio>

namespace script {

namespace {
constexpr size_t kMessageBufferSize = 1024;
}

void TScriptDiagnostics::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(TDiagnosticLevel::Error, format, args);
  va_end(args);
}

void TScriptDiagnostics::Trace(const char* format, ...) {
  // Leaves before any formatting, so a trace costs little while tracing is off.
  if (!trace) return;
  va_list args;
  va_start(args, format);
  Emit(TDiagnosticLevel::Trace, format, args);
  va_end(args);
}

void TScriptDiagnostics::Emit(TDiagnosticLevel level, const char* format, va_list args) {
  // Without a sink the message is dropped.
  if (!sink) return;
  char buffer[kMessageBufferSize];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  sink(level, buffer);
}

}  // namespace script
