// User buttons, direction groups, their presets and the default name lists:
// everything that reads or writes the user-button and group tables.
#include "kelmor.h"
#include "allocation.h"
#include "buttons.h"
#include "messages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// User-button table; changed by resizing, kel_add_binding and
// kel_set_binding (the tool's binding capture among its callers); the
// counters by kel_update.
int32_t kel_button_count;
int32_t *kel_button_counters;
int16_t (*kel_bindings)[KEL_MAX_BINDINGS];

// Direction-group table, rows of up, right, down, left.
int32_t kel_group_count;
int16_t (*kel_groups)[4];

const char *const kel_direction_names[16] = {
    "NONE",  "UP",      "DOWN",      "ERR", "LEFT", "UPLEFT", "DOWNLEFT", "ERR",
    "RIGHT", "UPRIGHT", "DOWNRIGHT", "ERR", "ERR",  "ERR",    "ERR",      "ERR",
};

const char *const kel_default_button_names[] = {
    "A_BUTTON",     "B_BUTTON",    "C_BUTTON",    "D_BUTTON",   "E_BUTTON", "UP_BUTTON",
    "RIGHT_BUTTON", "DOWN_BUTTON", "LEFT_BUTTON", "END_BUTTON", nullptr,
};

const char *const kel_default_group_names[] = {"AXIS1", "AXIS2", nullptr};

namespace {

using BindingRow = int16_t[KEL_MAX_BINDINGS];
using GroupRow = int16_t[4];

// Reallocates *table to count elements of `size` bytes; on failure *table is
// left as it was.
bool reallocate(void **table, int32_t count, size_t size) {
    if (static_cast<size_t>(count) > SIZE_MAX / size) return false;
    void *grown = kel_realloc(*table, static_cast<size_t>(count) * size);
    if (grown == nullptr) return false;
    *table = grown;
    return true;
}

// The count a table must grow to so that index lies inside it: doubling from
// the current count, or index + 1 when doubling cannot reach it.
int64_t grown_count(int32_t count, int32_t index) {
    if (count <= 0) return static_cast<int64_t>(index) + 1;
    int64_t n = count;
    while (n <= index) n *= 2;
    return n > INT32_MAX ? static_cast<int64_t>(index) + 1 : n;
}

bool valid_entry(int32_t value) { return value >= KEL_UNUSED && value <= INT16_MAX; }

int32_t refuse_count(int32_t count) {
    kel_message("Kelmor: illegal table size %d\n", static_cast<int>(count));
    return -1;
}

int32_t out_of_memory() {
    kel_message("Kelmor: out of memory\n");
    return -1;
}

// Every binding must have a name: the configuration file names each one, so
// a nameless code would be lost on the next save.
bool refuse_nameless(int32_t code) {
    if (code == KEL_UNUSED || kel_input_name(code) != nullptr) return false;
    kel_message("Kelmor: input code %d has no name\n", static_cast<int>(code));
    return true;
}

// Entries in use at the front of a row, up to the first KEL_UNUSED.
int used_entries(const int16_t *row) {
    int n = 0;
    while (n < KEL_MAX_BINDINGS && row[n] != KEL_UNUSED) ++n;
    return n;
}

}  // namespace

extern "C" int32_t kel_resize_buttons(int32_t count) {
    if (count < 0) return refuse_count(count);
    if (count > kel_button_count) {
        // Each piece is either grown or untouched, and the count stays until
        // both have grown, so a failure leaves a consistent table.
        if (!reallocate(reinterpret_cast<void **>(&kel_button_counters), count, sizeof(int32_t)) ||
            !reallocate(reinterpret_cast<void **>(&kel_bindings), count, sizeof(BindingRow)))
            return out_of_memory();
        for (int32_t i = kel_button_count; i < count; ++i) {
            kel_button_counters[i] = 0;
            for (int16_t &entry : kel_bindings[i]) entry = KEL_UNUSED;
        }
    }
    // A smaller count drops the rows beyond it; their storage is reused when
    // the table grows again, and rows are reset then.
    kel_button_count = count;
    return 0;
}

extern "C" int32_t kel_resize_groups(int32_t count) {
    if (count < 0) return refuse_count(count);
    if (count > kel_group_count) {
        if (!reallocate(reinterpret_cast<void **>(&kel_groups), count, sizeof(GroupRow)))
            return out_of_memory();
        for (int32_t g = kel_group_count; g < count; ++g)
            for (int16_t &entry : kel_groups[g]) entry = KEL_UNUSED;
    }
    kel_group_count = count;
    return 0;
}

extern "C" int32_t kel_replace_tables(int32_t buttons, int32_t groups) {
    if (buttons < 0 || groups < 0) return refuse_count(buttons < 0 ? buttons : groups);
    void *counters = nullptr, *bindings = nullptr, *rows = nullptr;
    if (!reallocate(&counters, buttons, sizeof(int32_t)) ||
        !reallocate(&bindings, buttons, sizeof(BindingRow)) ||
        !reallocate(&rows, groups, sizeof(GroupRow))) {
        std::free(counters);
        std::free(bindings);
        std::free(rows);
        return out_of_memory();
    }
    std::free(kel_button_counters);
    std::free(kel_bindings);
    std::free(kel_groups);
    kel_button_counters = static_cast<int32_t *>(counters);
    kel_bindings = static_cast<BindingRow *>(bindings);
    kel_groups = static_cast<GroupRow *>(rows);
    for (int32_t i = 0; i < buttons; ++i) {
        kel_button_counters[i] = 0;
        for (int16_t &entry : kel_bindings[i]) entry = KEL_UNUSED;
    }
    for (int32_t g = 0; g < groups; ++g)
        for (int16_t &entry : kel_groups[g]) entry = KEL_UNUSED;
    kel_button_count = buttons;
    kel_group_count = groups;
    return 0;
}

extern "C" int32_t kel_add_binding(int32_t button, int32_t code) {
    if (code >= 0 || code < KEL_UNUSED) {
        kel_message("Kelmor: illegal button addid %d", static_cast<int>(code));
        return -1;
    }
    if (refuse_nameless(code)) return -1;
    if (button < 0) {
        kel_message("Kelmor: illegal user button %d\n", static_cast<int>(button));
        return -1;
    }
    if (button >= kel_button_count) {
        const int64_t count = grown_count(kel_button_count, button);
        if (count > INT32_MAX) return out_of_memory();  // no count can hold the index
        if (kel_resize_buttons(static_cast<int32_t>(count)) != 0) return -1;
    }
    for (int16_t &entry : kel_bindings[button]) {
        if (entry == KEL_UNUSED) {
            entry = static_cast<int16_t>(code);
            return 0;
        }
    }
    kel_message("Kelmor: too many buttons in user button %d\n", static_cast<int>(button));
    return -1;
}

extern "C" int32_t kel_set_binding(int32_t button, int32_t position, int32_t code) {
    if (button < 0 || button >= kel_button_count) {
        kel_message("Kelmor: illegal user button %d\n", static_cast<int>(button));
        return -1;
    }
    if (position < 0 || position >= KEL_MAX_BINDINGS) {
        kel_message("Kelmor: illegal binding position %d\n", static_cast<int>(position));
        return -1;
    }
    if (code >= 0 || code < KEL_UNUSED) {
        kel_message("Kelmor: illegal binding code %d\n", static_cast<int>(code));
        return -1;
    }
    if (refuse_nameless(code)) return -1;
    int16_t *row = kel_bindings[button];
    const int used = used_entries(row);
    if (code == KEL_UNUSED) {
        // Removing closes the gap, so that readers, which stop at the first
        // KEL_UNUSED, still see every later binding.
        if (position >= used) return 0;
        for (int k = position; k + 1 < used; ++k) row[k] = row[k + 1];
        row[used - 1] = KEL_UNUSED;
        return 0;
    }
    // A full row has used == 8 > position, so this never writes past it.
    row[position < used ? position : used] = static_cast<int16_t>(code);
    return 0;
}

extern "C" int32_t kel_binding_count(int32_t button) {
    if (button < 0 || button >= kel_button_count) return 0;
    return used_entries(kel_bindings[button]);
}

extern "C" void kel_set_group(int32_t group, int32_t up, int32_t right, int32_t down,
                              int32_t left) {
    if (group < 0) return;
    if (group >= kel_group_count) {
        const int64_t count = grown_count(kel_group_count, group);
        if (count > INT32_MAX) {
            out_of_memory();
            return;
        }
        if (kel_resize_groups(static_cast<int32_t>(count)) != 0) return;
    }
    const int32_t values[4] = {up, right, down, left};
    for (int k = 0; k < 4; ++k)
        if (valid_entry(values[k])) kel_groups[group][k] = static_cast<int16_t>(values[k]);
}

extern "C" void kel_set_group_arrows(int32_t group) {
    kel_set_group(group, KELK_UP, KELK_RIGHT, KELK_DOWN, KELK_LEFT);
}

extern "C" void kel_set_group_hjkl(int32_t group) {
    kel_set_group(group, KELK_k, KELK_l, KELK_j, KELK_h);
}

extern "C" void kel_set_group_wasd(int32_t group) {
    kel_set_group(group, KELK_w, KELK_d, KELK_s, KELK_a);
}

extern "C" void kel_set_group_joystick1(int32_t group) {
    kel_set_group(group, KELJ1_UP, KELJ1_RIGHT, KELJ1_DOWN, KELJ1_LEFT);
}

extern "C" void kel_set_group_joystick2(int32_t group) {
    kel_set_group(group, KELJ2_UP, KELJ2_RIGHT, KELJ2_DOWN, KELJ2_LEFT);
}

extern "C" int32_t kel_valid_code(int32_t code) {
    return (code < 0 && code >= KEL_UNUSED) || (code >= 0 && code < kel_button_count) ? 1 : 0;
}

extern "C" int32_t kel_counter(int32_t code) {
    if (code < 0) return code >= KEL_UNUSED ? kel_slot_counters[-code] : 0;
    return code < kel_button_count ? kel_button_counters[code] : 0;
}

extern "C" int32_t kel_group_state(int32_t group) {
    if (group < 0 || group >= kel_group_count) return 0;
    const int16_t *row = kel_groups[group];
    return (kel_counter(row[0]) > 0 ? KEL_DIR_UP : 0) |
           (kel_counter(row[2]) > 0 ? KEL_DIR_DOWN : 0) |
           (kel_counter(row[3]) > 0 ? KEL_DIR_LEFT : 0) |
           (kel_counter(row[1]) > 0 ? KEL_DIR_RIGHT : 0);
}

extern "C" int32_t kel_group_complete(int32_t group) {
    if (group < 0 || group >= kel_group_count) return 0;
    for (int16_t entry : kel_groups[group])
        if (entry == KEL_UNUSED) return 0;
    return 1;
}
