#include "script/opcodetable.h"

#include <array>

namespace script {

namespace {

constexpr std::string_view kInert = "~";

// Indexed by opcode; entry 0 is unused.
constexpr std::array<TOpcodeInfo, kLastOpcode + 1> kOpcodes = {{
    {"", ""},
    {"message", "mt"},                      // 1
    {"say", "mttn"},                        // 2
    {"music", "infs"},                      // 3
    {"music_fade", "is"},                   // 4
    {"se", "nf"},                           // 5
    {"bg", "ni"},                           // 6
    {"bg_scroll", "nppssi"},                // 7
    {"chr", "pn"},                          // 8
    {"choice", "i*[tj]"},                   // 9
    {"jump", "j"},                          // 10
    {"call", "j"},                          // 11
    {"return", ""},                         // 12
    {"jump_if", "vcfj"},                    // 13
    {"call_if", "vcfj"},                    // 14
    {"return_if", "vcf"},                   // 15
    {"wait", "s"},                          // 16
    {"op17", kInert},                       // 17
    {"op18", kInert},                       // 18
    {"op19", kInert},                       // 19
    {"set", "vaf"},                         // 20
    {"bg_keep", "ni"},                      // 21
    {"env", "infs"},                        // 22
    {"env_fade", "is"},                     // 23
    {"op24", kInert},                       // 24
    {"op25", kInert},                       // 25
    {"op26", kInert},                       // 26
    {"movie", "nni"},                       // 27
    {"wait_hard", "s"},                     // 28
    {"music_stop", "i"},                    // 29
    {"op30", kInert},                       // 30
    {"env_stop", "i"},                      // 31
    {"bg_at", "niii"},                      // 32
    {"jump_if_var", "vcvj"},                // 33
    {"call_if_var", "vcvj"},                // 34
    {"return_if_var", "vcv"},               // 35
    {"op36", kInert},                       // 36
    {"no_interrupt", "i"},                  // 37
    {"music_wait", "if"},                   // 38
    {"op39", kInert},                       // 39
    {"op40", kInert},                       // 40
    {"op41", kInert},                       // 41
    {"bg_param", "niiiffffii"},             // 42
    {"bg_keep_param", "niiiffffii"},        // 43
    {"bg_at_param", "niiiffffiiii"},        // 44
    {"bg_scroll_param", "nppssiiiffffii"},  // 45
    {"chr_param", "pniiiffffi"},            // 46
    {"current_message", "t"},               // 47
    {"set_var", "vav"},                     // 48
    {"op49", kInert},                       // 49
    {"op50", kInert},                       // 50
    {"op51", kInert},                       // 51
    {"op52", kInert},                       // 52
    {"record_off", "i"},                    // 53
    {"extras", ""},                         // 54
    {"se_stop", ""},                        // 55
    {"op56", kInert},                       // 56
    {"op57", kInert},                       // 57
    {"op58", kInert},                       // 58
    {"chr3", "nnni"},                       // 59
    {"op60", kInert},                       // 60
    {"op61", kInert},                       // 61
    {"op62", kInert},                       // 62
    {"op63", kInert},                       // 63
    {"op64", kInert},                       // 64
    {"op65", kInert},                       // 65
    {"quit", ""},                           // 66
    {"title_reset", ""},                    // 67
    {"op68", kInert},                       // 68
    {"env_push", ""},                       // 69
    {"env_pop", ""},                        // 70
    {"op71", kInert},                       // 71
    {"op72", kInert},                       // 72
    {"se_wait", "s"},                       // 73
    {"op74", kInert},                       // 74
    {"op75", kInert},                       // 75
    {"op76", kInert},                       // 76
    {"flash", "i"},                         // 77
    {"shake", "i"},                         // 78
    {"op79", kInert},                       // 79
    {"op80", kInert},                       // 80
    {"fade", "sssii"},                      // 81
    {"quake", "sssfffp"},                   // 82
    {"op83", kInert},
    {"op84", kInert},
    {"op85", kInert},
    {"op86", kInert},
    {"op87", kInert},
    {"op88", kInert},
    {"op89", kInert},
    {"op90", kInert},
    {"op91", kInert},
    {"op92", kInert},
    {"op93", kInert},
    {"op94", kInert},
    {"op95", kInert},
    {"op96", kInert},
    {"op97", kInert},
    {"op98", kInert},
    {"op99", kInert},
    {"op100", kInert},
    {"op101", kInert},
    {"op102", kInert},
    {"op103", kInert},
    {"op104", kInert},
    {"op105", kInert},
    {"op106", kInert},
    {"op107", kInert},
    {"op108", kInert},
    {"op109", kInert},
    {"op110", kInert},
    {"op111", kInert},
    {"op112", kInert},
    {"op113", kInert},
    {"op114", kInert},
    {"se_bank", "inf"},            // 115
    {"se_bank_stop", "i"},         // 116
    {"op117", kInert},             // 117
    {"op118", kInert},             // 118
    {"zapping", "*[ji]"},          // 119
    {"bg_push", ""},               // 120
    {"bg_pop", ""},                // 121
    {"chr_push", ""},              // 122
    {"chr_pop", ""},               // 123
    {"eff_push", ""},              // 124
    {"eff_pop", ""},               // 125
    {"music_push", ""},            // 126
    {"music_pop", ""},             // 127
    {"text_push", ""},             // 128
    {"text_pop", ""},              // 129
    {"eff", "pn"},                 // 130
    {"bg_anim", "nn"},             // 131
    {"message_links", "mt*[pj]"},  // 132
    {"say_links", "mttn*[pj]"},    // 133
    {"link_return", ""},           // 134
    {"view", "iiii"},              // 135
    {"op136", kInert},             // 136
    {"op137", kInert},             // 137
    {"capture", "n"},              // 138
    {"random", "vi"},              // 139
    {"view_scroll", "iiiis"},      // 140
    {"bg_anim_wait", "i"},         // 141
    {"chr_set", "pni"},            // 142
    {"chr_move", "pqs"},           // 143
    {"op144", kInert},             // 144
    {"op145", kInert},             // 145
    {"op146", kInert},             // 146
    {"chr_clear", "pi"},           // 147
    {"anim_wait", "p"},            // 148
    {"chr_move_x", "ps"},          // 149
    {"chr_move_y", "ps"},          // 150
    {"bg_mask", "nn"},             // 151
    {"trans_wait", ""},            // 152
    {"choice_ex", "i*[tjnttn]"},   // 153
    {"marking", "i"},              // 154
    {"gallery_test", ""},          // 155
    {"gallery_unlock", ""},        // 156
    {"gallery_lock", ""},          // 157
    {"page_screen", "*[i]"},       // 158
}};

}  // namespace

const TOpcodeInfo* OpcodeInfo(uint16_t opcode) {
  if (opcode < kFirstOpcode || opcode > kLastOpcode) return nullptr;
  return &kOpcodes[opcode];
}

uint16_t OpcodeByName(std::string_view name) {
  for (uint16_t opcode = kFirstOpcode; opcode <= kLastOpcode; ++opcode) {
    if (kOpcodes[opcode].name == name) return opcode;
  }
  return 0;
}

bool IsInertOpcode(uint16_t opcode) {
  const TOpcodeInfo* info = OpcodeInfo(opcode);
  return info && info->layout == kInert;
}

}  // namespace script
