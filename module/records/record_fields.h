// Declares which fields of a server record are read from and written to JSON. A field's key
// is its own name, so a record's fields can only carry exactly the keys of the wire format.
#pragma once

// The field-list expansion comes from nlohmann/json, the same one its own type macros use.
#include <nlohmann/json.hpp>

// Defines VisitRecordFields(record, visit), which calls visit(key, field) for each listed field
// in order. A record derived from another with no fields of its own needs no list: it is
// visited through its base.
#define ARHUNT_RECORD_FIELDS(Type, ...)                                                  \
    template <class Visit>                                                               \
    void VisitRecordFields(Type& record, Visit&& visit)                                  \
    {                                                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ARHUNT_RECORD_FIELD, __VA_ARGS__))      \
    }                                                                                    \
    template <class Visit>                                                               \
    void VisitRecordFields(const Type& record, Visit&& visit)                            \
    {                                                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ARHUNT_RECORD_FIELD, __VA_ARGS__))      \
    }

#define ARHUNT_RECORD_FIELD(field) visit(#field, record.field);

// Marks a record whose JSON text appears in the logs: ToText (read_record.h) accepts it.
#define ARHUNT_RECORD_TEXT_FORM(Type) \
    constexpr bool RecordHasTextForm(const Type*) { return true; }
