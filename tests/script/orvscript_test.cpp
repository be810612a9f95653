#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <string>

#include "files/packwriter.h"
#include "modulebuilder.h"
#include "orvscript/assembler.h"
#include "orvscript/disassembler.h"
#include "orvscript/scriptpack.h"
#include "orvscript/textcodec.h"
#include "script/instruction.h"
#include "script/moduleimage.h"
#include "script/opcodetable.h"
#include "script/variables.h"

namespace {

using orvscript::Assemble;
using orvscript::Disassemble;

std::vector<uint8_t> Asm(const std::string& source) { return script::BuildModule(Assemble(source, "t.txt")); }

// A sample operand of each kind, each use different so pools grow.
std::string Sample(char kind, int n) {
  const std::string i = std::to_string(n);
  switch (kind) {
    case 'i':
      return i;
    case 'a':
      return n % 2 ? "+=" : "5";
    case 'c':
      return n % 2 ? "<=" : "10";
    case 'f':
      return n % 3 ? "1.25" : "default";
    case 's':
      return "0.5";
    case 't':
      return n % 4 ? "\"テキスト" + i + "\\n\\y\\3\"" : "-1";
    case 'n':
      return n % 5 ? "\"bg" + i + "\"" : "-1";
    case 'j':
      return n % 3 == 0 ? "\"other" + i + "\"" : n % 3 == 1 ? "@top" : "-1";
    case 'v':
      return n % 2 ? "GLO[" + i + "]" : "TMP[255]";
    case 'p':
    case 'q':
      return "(" + i + ", -" + i + ")";
    default:
      return "?";
  }
}

// A source holding every opcode from 1 to 158 with operands of its layout,
// records included, and a few inert opcodes with extra words.
std::string EveryOpcodeSource() {
  std::string source = ".unique 4242\ntop:\n";
  int n = 1;
  for (uint16_t opcode = script::kFirstOpcode; opcode <= script::kLastOpcode; ++opcode) {
    const script::TOpcodeInfo* info = script::OpcodeInfo(opcode);
    std::string line = "  " + std::string(info->name);
    std::vector<std::string> parts;
    const std::string_view layout = info->layout;
    if (layout == "~") {
      for (int k = 0; k < opcode % 3; ++k) parts.push_back(std::to_string(-k * 1000 - opcode));
    }
    const size_t star = layout.find('*');
    for (const char kind : layout.substr(0, star)) {
      if (kind == 'm' || kind == '~') continue;
      parts.push_back(Sample(kind, n++));
    }
    if (star != std::string_view::npos) {
      const std::string_view record = layout.substr(star + 2, layout.size() - star - 3);
      for (int r = 0; r < 2; ++r) {
        std::string text = "{";
        for (size_t k = 0; k < record.size(); ++k) text += (k ? ", " : "") + Sample(record[k], n++);
        parts.push_back(text + "}");
      }
    }
    for (size_t k = 0; k < parts.size(); ++k) line += (k ? ", " : " ") + parts[k];
    source += line + "\n";
  }
  return source;
}

TEST(OrvScript, EveryOpcodeRoundTrips) {
  const std::vector<uint8_t> bytes = Asm(EveryOpcodeSource());
  const script::TModuleImage image = script::ParseModule(bytes);
  // Every opcode is there, each once, in order.
  std::vector<uint16_t> opcodes;
  for (size_t at = 0; at + 4 <= image.code.size(); at += image.code[at + 2] | image.code[at + 3] << 8) {
    opcodes.push_back(static_cast<uint16_t>(image.code[at] | image.code[at + 1] << 8));
  }
  ASSERT_EQ(opcodes.size(), 158u);
  for (uint16_t k = 0; k < 158; ++k) EXPECT_EQ(opcodes[k], k + 1);
  // Four message instructions and two choices, numbered in order by the
  // assembler.
  EXPECT_EQ(image.messages.size(), 6u);
  const std::string text = Disassemble(bytes, "every");
  EXPECT_EQ(Asm(text), bytes) << text;
  // Disassembling the disassembly's module gives the same text.
  EXPECT_EQ(Disassemble(Asm(text), "every"), text);
}

TEST(OrvScript, TypedOperandsEncodeAsDocumented) {
  const std::vector<uint8_t> bytes =
      Asm(".unique 7\n"
          ".keys 1, 2, 3\n"
          "start: set GLO[3], +=, 2.5 ; comment\n"
          "  jump_if TMP[255], !=, default, @start\n"
          "  chr (5, -2), \"a\\\\b\"\n"
          "  message \"A\\n\"\n"
          "  jump \"next\"\n"
          "  16 #0x3F800000\n");
  const script::TModuleImage image = script::ParseModule(bytes);
  scripttest::TModuleBuilder expected(7);
  expected.Op(20, {script::VariableRef("GLO", 3), 6, std::bit_cast<uint32_t>(2.5f)});
  expected.Op(13, {script::VariableRef("TMP", 255), 10, 0xFFFFFFFFu, 0});
  expected.Op(8, {5u | 0xFFFEu << 16, 0});
  expected.Op(1, {0, 0});
  expected.Op(10, {0x1000000u + 4});
  expected.Op(16, {0x3F800000u});
  EXPECT_EQ(image.code, expected.Image().code);
  EXPECT_EQ(image.names, (std::vector<uint8_t>{'a', '\\', 'b', 0, 'n', 'e', 'x', 't', 0}));
  EXPECT_EQ(image.text, (std::vector<uint8_t>{0x00, 0x41, 0xFF, 0x6E, 0, 0}));
  EXPECT_EQ(image.messages, (std::vector<uint32_t>{48}));
  EXPECT_EQ(image.textKey, 1u);
  EXPECT_EQ(image.codeKey, 3u);
}

// A choice takes the next message number as its choice-set number and has
// its entry in the message table, so that its read state and backlog entry
// are its own and not those of a message.
TEST(OrvScript, ChoicesAreNumberedWithTheMessages) {
  const script::TModuleImage image =
      script::ParseModule(Asm(".unique 7\n"
                              "  message \"A\"\n"
                              "  choice {\"B\", @next}, {\"C\", @next}\n"
                              "next:\n"
                              "  message \"D\"\n"
                              "  choice_ex {\"E\", @next, -1, -1, -1, -1}\n"));
  ASSERT_EQ(image.messages.size(), 4u);
  const uint16_t opcodes[] = {script::op::kMessage, script::op::kChoice, script::op::kMessage,
                              script::op::kChoiceEx};
  for (uint32_t number = 0; number < 4; ++number) {
    script::TInstruction in;
    ASSERT_TRUE(script::ReadInstruction(image.code, int32_t(image.messages[number]), in));
    EXPECT_EQ(in.opcode, opcodes[number]) << number;
    EXPECT_EQ(in.Word(0), number);
  }
}

// Modules no assembler would write: they still come back byte for byte.
TEST(OrvScript, OddModulesRoundTrip) {
  std::vector<std::vector<uint8_t>> files;
  {
    scripttest::TModuleBuilder b(3);
    b.Op(0, {1, 2});                           // opcode 0
    b.Op(200);                                 // beyond 158
    b.Op(10, {1, 2});                          // too many words for its layout
    b.Op(9, {1, 5, 0, 0});                     // a count that does not match its records
    b.Op(1, {7, 0xFFFFFFFFu});                 // message number out of order
    b.Op(20, {0x00FF0102u, 99, 0x7FC00001u});  // odd bank, operator and a NaN
    b.Op(10, {0xFFFFFF});                      // a position that is no instruction
    b.Op(10, {0x2000003u});                    // a module target with a high byte of 2
    b.Op(5, {1, 0x00000001u});                 // a name in the middle of a string, a subnormal
    b.Op(12);
    b.AddName("ab");
    b.AddText({0x4100, 0x00FF, 0x5C00, 0x8140, 0x0081, 0x3AFF});
    b.AddText({0x4100, 0x00FF, 0x5C00, 0x8140, 0x0081, 0x3AFF});  // a duplicate the assembler would share
    b.Image().text.push_back(0x42);                               // and an odd tail
    b.Image().names.push_back('\x81');                            // an unterminated name
    b.Messages({4, 4, 999});
    std::vector<uint8_t> file = b.Build();
    files.push_back(file);
  }
  {
    scripttest::TModuleBuilder b(9);
    b.Op(12);
    b.Image().code.insert(b.Image().code.end(), {16, 0, 6, 0, 1, 2});  // a length that is no whole word
    b.Image().code.insert(b.Image().code.end(), {1, 0, 2});            // a cut-off header
    b.Image().order = {script::TSectionKind::Code, script::TSectionKind::Text};
    files.push_back(script::BuildModule(b.Image()));
  }
  {
    // A message number too large for a generated table, and no table.
    scripttest::TModuleBuilder b(4);
    b.Op(1, {0x7FFFFFFF, 0xFFFFFFFFu});
    files.push_back(b.Build());
  }
  for (const std::vector<uint8_t>& file : files) {
    const std::string text = Disassemble(file, "odd");
    EXPECT_EQ(Asm(text), file) << text;
  }
}

TEST(OrvScript, LayoutsTheTextFormCannotHoldAreRefused) {
  scripttest::TModuleBuilder b;
  b.Op(12);
  std::vector<uint8_t> file = b.Build();
  file.push_back(0);  // a byte beyond the sections
  EXPECT_THROW(Disassemble(file, "x"), orvscript::TDisError);
  EXPECT_THROW(Disassemble(std::vector<uint8_t>{'n', 'o', 'p', 'e'}, "x"), orvscript::TDisError);
}

TEST(OrvScript, ErrorsNameFileLineAndColumn) {
  const struct {
    const char* source;
    const char* where;
  } cases[] = {
      {".unique 1\n  jump @nowhere\n", "t.txt:2:8: unknown label nowhere"},
      {".unique 1\n  set GLO[1], 5\n", "t.txt:2:15: expected 3 operand(s)"},
      {".unique 1\n  set GLO[300], =, 1\n", "t.txt:2:11: value 300 out of range"},
      {".unique 1\n  frobnicate 1\n", "t.txt:2:3: unknown instruction \"frobnicate\""},
      {".unique 1\n  message \"\\q\"\n", "t.txt:2:12: unknown escape \\q"},
      {".unique 1\n  message \"A\n", "t.txt:2:11: unterminated string"},
      {".unique 1\n  wait abc\n", "t.txt:2:8: expected a number"},
      {"  return\n", "t.txt: missing .unique"},
      {".unique 1\nx: return\nx: return\n", "t.txt:3:1: label x defined twice"},
      {".unique 1\n  choice 1, {\"a\"}\n", "t.txt:2:13: expected a record of 2 operands"},
      // The assembler writes only modules the disassembler reads back.
      {".unique 1\n.order text, code, text\n", "t.txt:2:20: section text named twice"},
      {".unique 1\n.order text, names\n  return\n", "t.txt:2:1: .order leaves out the code section"},
      {".unique 1\n.order names, code\n  message \"A\"\n", "t.txt:2:1: .order leaves out the text section"},
  };
  for (const auto& c : cases) {
    try {
      Asm(c.source);
      ADD_FAILURE() << c.source;
    } catch (const orvscript::TAsmError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
    }
  }
}

TEST(OrvScript, TextLiteralsAndUnits) {
  EXPECT_EQ(orvscript::ParseTextLiteral("A\\n\\N\\s\\S\\y\\0\\9\\\\\\\"\\x{1234}あ"),
            (std::vector<uint16_t>{0x4100, 0x6EFF, 0x4EFF, 0x73FF, 0x53FF, 0x5CFF, 0x30FF, 0x39FF, 0x5C00,
                                   0x2200, 0x1234, 0xA082}));
  EXPECT_EQ(orvscript::FormatTextLiteral(std::vector<uint16_t>{0xA082, 0x41FF, 0x0081, 0x4100}),
            "あ\\x{41FF}\\x{0081}A");
  EXPECT_THROW(orvscript::ParseTextLiteral("😀"), orvscript::TLiteralError);
  EXPECT_EQ(orvscript::ParseNameLiteral("bg\\x81\\\\"), "bg\x81\\");
  EXPECT_EQ(orvscript::FormatNameLiteral("\x82\xA0\x81"), "あ\\x81");
}

}  // namespace

namespace {

// The example of the language description must assemble and round-trip.
TEST(OrvScript, TheDocumentedExampleAssembles) {
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/docs/script.md");
  ASSERT_TRUE(in);
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t begin = doc.find("```orvscript\n");
  ASSERT_NE(begin, std::string::npos);
  const size_t body = begin + 13;
  const std::string example = doc.substr(body, doc.find("```", body) - body);
  const std::vector<uint8_t> bytes = Asm(example);
  const script::TModuleImage image = script::ParseModule(bytes);
  EXPECT_EQ(image.unique, 12u);
  // Messages 0, 1 and 2 by the assembler's count, 40 by hand.
  ASSERT_EQ(image.messages.size(), 41u);
  EXPECT_EQ(Asm(Disassemble(bytes, "example")), bytes);
}

}  // namespace

namespace {

TEST(OrvScriptPack, SourcesToPackAndBack) {
  const std::vector<orvscript::TSource> sources = {
      {"start", ".unique 1\n  call \"sub\"\n  return\n"},
      {"sub", ".unique 2\n  message \"やあ\"\n  return\n"},
  };
  const std::vector<uint8_t> pack = orvscript::BuildScriptPack(sources, "src");
  const std::vector<orvscript::TSource> back = orvscript::UnpackScripts(pack, "script.pk");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].first, "start");
  EXPECT_EQ(back[1].first, "sub");
  EXPECT_EQ(orvscript::BuildScriptPack(back, "again"), pack);
  try {
    orvscript::BuildScriptPack({{"bad", ".unique 1\n  jump @x\n"}}, "src");
    ADD_FAILURE();
  } catch (const orvscript::TAsmError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("src/bad.txt:2:", 0), 0u) << e.what();
  }
}

TEST(OrvScriptPack, MemberNamesThatWouldLeaveTheFolderAreRefused) {
  TPackInput member;
  member.name = "../evil.ocb";
  member.bytes = Asm(".unique 1\n  return\n");
  const std::vector<uint8_t> pack = BuildPack({member}, TPackOptions{});
  EXPECT_THROW(orvscript::UnpackScripts(pack, "script.pk"), orvscript::TDisError);
}

}  // namespace
