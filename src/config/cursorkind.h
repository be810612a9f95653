#pragma once
// The kinds of pointer the game shows: the text system asks for a pointer over
// a link, the shell maps each kind to a cursor of the set CursorMode chooses.
#include <cstdint>

enum class TCursorKind : uint8_t { Normal, Busy, Pointer0, Pointer1, Pointer2, Pointer3 };
