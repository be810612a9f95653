#pragma once
// What one script instruction refers to outside itself: the pictures, sounds,
// voices and movies it names with the pack (or folder) each is looked for
// in, the places it may go to, its message number and its text links. The
// route explorer checks them for every instruction a story reaches.
#include <cstdint>
#include <vector>

#include "script/instruction.h"

enum class TMediaKind : uint8_t { Picture, Sound, Voice, Movie };

struct TMediaReference {
  TMediaKind kind = TMediaKind::Picture;
  // The pack the name is a member of; for a movie the folder.
  const char* where = "";
  // The name's offset in the module's name pool.
  uint32_t name = 0;
};

struct TCommandReferences {
  std::vector<TMediaReference> media;
  // Every target operand that names a place (-1, no target, left out), the
  // link targets included.
  std::vector<int32_t> targets;
  // The targets of the text links of a message, in link order.
  std::vector<int32_t> links;
  // The message number of a message instruction, else -1.
  int32_t message = -1;
};

// Walks the instruction's operands by its opcode's layout; records past the
// instruction's end are not read.
TCommandReferences ReferencesOf(const script::TInstruction& in);

// The message instructions (plain, named, with links).
bool IsMessageInstruction(uint16_t opcode);
