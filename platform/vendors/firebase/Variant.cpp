/*
 * Names the type a configuration value holds, for logs, and renders the value as the text remote
 * configuration would serve, both by the alternative the variant currently carries.
 */
#include "platform/vendors/firebase/Variant.h"

#include "platform/engine/Text.h"

namespace vendors::firebase {

const char* TypeName(const Variant& value) {
    // The case numbers are positions in the Variant alias, so reordering its types means
    // renumbering here; string, index 4, falls to the default.
    switch (value.index()) {
        case 0:
            return "bool";
        case 1:
            return "int";
        case 2:
            return "long";
        case 3:
            return "double";
        default:
            return "string";
    }
}

std::string ToServedText(const Variant& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return engine::ToText(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace vendors::firebase
