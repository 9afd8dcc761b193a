// The factory command set's parameters as data: one row per parameter (its
// command id, its four-letter key, the sentence that carries it, where it
// sits in sUSINE_SETTINGS and its fields in sentence order). The frame
// builder, the answer decoder and the system file all read these rows, so
// the order in which a parameter's values travel is written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command_table.h"
#include "helm/sensorlink/usine_records.h"

namespace helm::sensorlink::usine {

enum class Shape : uint8_t {
    Values,  // the fields of the layout
    Matrix,  // one element a sentence: row, column and value, with the matrix's cursor
};

struct Param {
    int id = 0;
    char key[5] = {};            // "QGF_", "NET_"
    const char* head = nullptr;  // "$KVST_" or "$CIPRG"
    Shape shape = Shape::Values;
    // The answer's numbers are a sign character then the magnitude; true
    // when the sign counts (the calibration triples and matrices).
    bool signs = false;
    std::size_t base = 0;   // offset of the parameter in sUSINE_SETTINGS
    std::size_t size = 0;   // of its record
    std::size_t valid = 0;  // offset of its received (complete) flag within it
    table::Layout layout;   // Values: the fields in sentence order
};

const Param* param_for_id(int id);
const Param* param_for_key(std::string_view key);
// Every row, in command-id order.
std::size_t param_count();
const Param& param(std::size_t i);

// The record a row of that shape names in `settings`.
inline sUSINE_TRIPLE* triple_of(sUSINE_SETTINGS* settings, const Param& row)
{
    return reinterpret_cast<sUSINE_TRIPLE*>(table::item_at(settings, row.base));
}

inline sUSINE_MATRIX* matrix_of(sUSINE_SETTINGS* settings, const Param& row)
{
    return reinterpret_cast<sUSINE_MATRIX*>(table::item_at(settings, row.base));
}

}  // namespace helm::sensorlink::usine
