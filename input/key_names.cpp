// Input codes and key names: the input slot table, the key-name table and
// the kind of each input code.
#include "kelmor.h"
#include "name_hash.h"
#include "slots.h"

#include <cstdio>
#include <cstring>

// One state counter per slot; zeroed by kel_init, advanced by kel_update.
int32_t kel_slot_counters[KEL_SLOT_COUNT];

// Name of each slot, NULL where the slot has none; filled by kel_init_key_names.
const char *kel_key_names[KEL_SLOT_COUNT];

namespace {

struct NamedCode {
    int32_t code;
    const char *name;
};

// The name string is spelled from the constant itself, so the two can never
// disagree.
// clang-format off
#define KEY(constant) {constant, #constant}

constexpr NamedCode kNamedCodes[] = {
    KEY(KELK_BACKSPACE), KEY(KELK_TAB), KEY(KELK_CLEAR), KEY(KELK_RETURN), KEY(KELK_PAUSE),
    KEY(KELK_ESCAPE), KEY(KELK_SPACE), KEY(KELK_EXCLAIM), KEY(KELK_QUOTEDBL), KEY(KELK_HASH),
    KEY(KELK_DOLLAR), KEY(KELK_AMPERSAND), KEY(KELK_QUOTE), KEY(KELK_LEFTPAREN),
    KEY(KELK_RIGHTPAREN), KEY(KELK_ASTERISK), KEY(KELK_PLUS), KEY(KELK_COMMA), KEY(KELK_MINUS),
    KEY(KELK_PERIOD), KEY(KELK_SLASH), KEY(KELK_0), KEY(KELK_1), KEY(KELK_2), KEY(KELK_3),
    KEY(KELK_4), KEY(KELK_5), KEY(KELK_6), KEY(KELK_7), KEY(KELK_8), KEY(KELK_9), KEY(KELK_COLON),
    KEY(KELK_SEMICOLON), KEY(KELK_LESS), KEY(KELK_EQUALS), KEY(KELK_GREATER), KEY(KELK_QUESTION),
    KEY(KELK_AT), KEY(KELK_LEFTBRACKET), KEY(KELK_BACKSLASH), KEY(KELK_RIGHTBRACKET),
    KEY(KELK_CARET), KEY(KELK_UNDERSCORE), KEY(KELK_BACKQUOTE), KEY(KELK_a), KEY(KELK_b),
    KEY(KELK_c), KEY(KELK_d), KEY(KELK_e), KEY(KELK_f), KEY(KELK_g), KEY(KELK_h), KEY(KELK_i),
    KEY(KELK_j), KEY(KELK_k), KEY(KELK_l), KEY(KELK_m), KEY(KELK_n), KEY(KELK_o), KEY(KELK_p),
    KEY(KELK_q), KEY(KELK_r), KEY(KELK_s), KEY(KELK_t), KEY(KELK_u), KEY(KELK_v), KEY(KELK_w),
    KEY(KELK_x), KEY(KELK_y), KEY(KELK_z), KEY(KELK_DELETE), KEY(KELK_WORLD_0), KEY(KELK_WORLD_1),
    KEY(KELK_WORLD_2), KEY(KELK_WORLD_3), KEY(KELK_WORLD_4), KEY(KELK_WORLD_5), KEY(KELK_WORLD_6),
    KEY(KELK_WORLD_7), KEY(KELK_WORLD_8), KEY(KELK_WORLD_9), KEY(KELK_WORLD_10), KEY(KELK_WORLD_11),
    KEY(KELK_WORLD_12), KEY(KELK_WORLD_13), KEY(KELK_WORLD_14), KEY(KELK_WORLD_15),
    KEY(KELK_WORLD_16), KEY(KELK_WORLD_17), KEY(KELK_WORLD_18), KEY(KELK_WORLD_19),
    KEY(KELK_WORLD_20), KEY(KELK_WORLD_21), KEY(KELK_WORLD_22), KEY(KELK_WORLD_23),
    KEY(KELK_WORLD_24), KEY(KELK_WORLD_25), KEY(KELK_WORLD_26), KEY(KELK_WORLD_27),
    KEY(KELK_WORLD_28), KEY(KELK_WORLD_29), KEY(KELK_WORLD_30), KEY(KELK_WORLD_31),
    KEY(KELK_WORLD_32), KEY(KELK_WORLD_33), KEY(KELK_WORLD_34), KEY(KELK_WORLD_35),
    KEY(KELK_WORLD_36), KEY(KELK_WORLD_37), KEY(KELK_WORLD_38), KEY(KELK_WORLD_39),
    KEY(KELK_WORLD_40), KEY(KELK_WORLD_41), KEY(KELK_WORLD_42), KEY(KELK_WORLD_43),
    KEY(KELK_WORLD_44), KEY(KELK_WORLD_45), KEY(KELK_WORLD_46), KEY(KELK_WORLD_47),
    KEY(KELK_WORLD_48), KEY(KELK_WORLD_49), KEY(KELK_WORLD_50), KEY(KELK_WORLD_51),
    KEY(KELK_WORLD_52), KEY(KELK_WORLD_53), KEY(KELK_WORLD_54), KEY(KELK_WORLD_55),
    KEY(KELK_WORLD_56), KEY(KELK_WORLD_57), KEY(KELK_WORLD_58), KEY(KELK_WORLD_59),
    KEY(KELK_WORLD_60), KEY(KELK_WORLD_61), KEY(KELK_WORLD_62), KEY(KELK_WORLD_63),
    KEY(KELK_WORLD_64), KEY(KELK_WORLD_65), KEY(KELK_WORLD_66), KEY(KELK_WORLD_67),
    KEY(KELK_WORLD_68), KEY(KELK_WORLD_69), KEY(KELK_WORLD_70), KEY(KELK_WORLD_71),
    KEY(KELK_WORLD_72), KEY(KELK_WORLD_73), KEY(KELK_WORLD_74), KEY(KELK_WORLD_75),
    KEY(KELK_WORLD_76), KEY(KELK_WORLD_77), KEY(KELK_WORLD_78), KEY(KELK_WORLD_79),
    KEY(KELK_WORLD_80), KEY(KELK_WORLD_81), KEY(KELK_WORLD_82), KEY(KELK_WORLD_83),
    KEY(KELK_WORLD_84), KEY(KELK_WORLD_85), KEY(KELK_WORLD_86), KEY(KELK_WORLD_87),
    KEY(KELK_WORLD_88), KEY(KELK_WORLD_89), KEY(KELK_WORLD_90), KEY(KELK_WORLD_91),
    KEY(KELK_WORLD_92), KEY(KELK_WORLD_93), KEY(KELK_WORLD_94), KEY(KELK_WORLD_95), KEY(KELK_KP0),
    KEY(KELK_KP1), KEY(KELK_KP2), KEY(KELK_KP3), KEY(KELK_KP4), KEY(KELK_KP5), KEY(KELK_KP6),
    KEY(KELK_KP7), KEY(KELK_KP8), KEY(KELK_KP9), KEY(KELK_KP_PERIOD), KEY(KELK_KP_DIVIDE),
    KEY(KELK_KP_MULTIPLY), KEY(KELK_KP_MINUS), KEY(KELK_KP_PLUS), KEY(KELK_KP_ENTER),
    KEY(KELK_KP_EQUALS), KEY(KELK_UP), KEY(KELK_DOWN), KEY(KELK_RIGHT), KEY(KELK_LEFT),
    KEY(KELK_INSERT), KEY(KELK_HOME), KEY(KELK_END), KEY(KELK_PAGEUP), KEY(KELK_PAGEDOWN),
    KEY(KELK_F1), KEY(KELK_F2), KEY(KELK_F3), KEY(KELK_F4), KEY(KELK_F5), KEY(KELK_F6),
    KEY(KELK_F7), KEY(KELK_F8), KEY(KELK_F9), KEY(KELK_F10), KEY(KELK_F11), KEY(KELK_F12),
    KEY(KELK_F13), KEY(KELK_F14), KEY(KELK_F15), KEY(KELK_NUMLOCK), KEY(KELK_CAPSLOCK),
    KEY(KELK_SCROLLOCK), KEY(KELK_RSHIFT), KEY(KELK_LSHIFT), KEY(KELK_RCTRL), KEY(KELK_LCTRL),
    KEY(KELK_RALT), KEY(KELK_LALT), KEY(KELK_RMETA), KEY(KELK_LMETA), KEY(KELK_LSUPER),
    KEY(KELK_RSUPER), KEY(KELK_MODE), KEY(KELK_COMPOSE), KEY(KELK_HELP), KEY(KELK_PRINT),
    KEY(KELK_SYSREQ), KEY(KELK_BREAK), KEY(KELK_MENU), KEY(KELK_POWER), KEY(KELK_EURO),
    KEY(KELK_UNDO),
    KEY(KELJ1_RIGHT), KEY(KELJ1_LEFT), KEY(KELJ1_DOWN), KEY(KELJ1_UP), KEY(KELJ1_AXIS),
    KEY(KELJ2_RIGHT), KEY(KELJ2_LEFT), KEY(KELJ2_DOWN), KEY(KELJ2_UP), KEY(KELJ2_AXIS),
    KEY(KELM_BUTTONLEFT), KEY(KELM_BUTTONMIDDLE), KEY(KELM_BUTTONRIGHT),
    KEY(KELM_BUTTONWHEELUP), KEY(KELM_BUTTONWHEELDOWN),
    KEY(KELE_QUIT), KEY(KEL_UNUSED),
};

// clang-format on
#undef KEY

// "KELJ1_BUTTON0" .. "KELJ2_BUTTON19", built once into static storage.
char button_names[KEL_JOYSTICKS][KEL_JOYSTICK_BUTTONS][sizeof "KELJ1_BUTTON19"];

// The key slots that have a name, from the table above, fixed when the
// library is built: what kel_input_kind counts as a key.
struct KeySlots {
    bool named[KEL_KEY_SLOTS];
};

constexpr KeySlots named_key_slots() {
    KeySlots keys{};
    for (const NamedCode &named : kNamedCodes)
        if (kel_key_slot(kel_slot_of_code(named.code)) != 0)
            keys.named[kel_slot_of_code(named.code)] = true;
    return keys;
}

constexpr KeySlots kNamedKeys = named_key_slots();

// Slots of the named entries by name hash, so that a lookup costs the same
// whichever name it asks for.  Open addressing at under 30 % load; 0 marks an
// empty place, as slot 0 is never looked up.  Rebuilt with the table.
const unsigned kIndexSize = 1024;
int16_t name_index[kIndexSize];

void build_name_index() {
    for (int16_t &place : name_index) place = 0;
    // In slot order, skipping a name already present: the first slot of
    // equal names is the one found, as a scan from slot 1 would find it.
    for (int32_t slot = 1; slot < KEL_SLOT_COUNT; ++slot) {
        const char *name = kel_key_names[slot];
        if (name == nullptr) continue;
        unsigned k = kel_name_hash(name, std::strlen(name)) & (kIndexSize - 1);
        bool present = false;
        for (; name_index[k] != 0; k = (k + 1) & (kIndexSize - 1))
            present = present || std::strcmp(kel_key_names[name_index[k]], name) == 0;
        if (!present) name_index[k] = static_cast<int16_t>(slot);
    }
}

}  // namespace

extern "C" void kel_init_key_names(void) {
    for (const char *&entry : kel_key_names) entry = nullptr;
    for (const NamedCode &named : kNamedCodes)
        kel_key_names[kel_slot_of_code(named.code)] = named.name;
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        for (int n = 0; n < KEL_JOYSTICK_BUTTONS; ++n) {
            char *name = button_names[j][n];
            std::snprintf(name, sizeof button_names[j][n], "KELJ%d_BUTTON%d", j + 1, n);
            kel_key_names[kel_joystick_button_slot(j, n)] = name;
        }
    }
    build_name_index();
}

extern "C" int32_t kel_code_by_name(const char *name) {
    if (name == nullptr) return KEL_UNUSED;
    unsigned k = kel_name_hash(name, std::strlen(name)) & (kIndexSize - 1);
    for (; name_index[k] != 0; k = (k + 1) & (kIndexSize - 1)) {
        // The entry itself is compared, so an entry changed after the index
        // was built is never reported under a name it no longer has.
        const char *entry = kel_key_names[name_index[k]];
        if (entry != nullptr && std::strcmp(entry, name) == 0)
            return kel_code_of_slot(name_index[k]);
    }
    return KEL_UNUSED;
}

extern "C" const char *kel_input_name(int32_t code) {
    const int slot = kel_slot_of_code(code);
    return slot >= 0 ? kel_key_names[slot] : nullptr;
}

extern "C" int32_t kel_input_kind(int32_t code) {
    const kel_slot_input input = kel_input_of_slot(kel_slot_of_code(code));
    if (input.kind == KEL_INPUT_KEY && !kNamedKeys.named[input.index]) return KEL_INPUT_NONE;
    return input.kind;
}
