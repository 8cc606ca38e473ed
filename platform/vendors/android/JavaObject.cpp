/*
 * Forwards calls, field reads and UI-thread tasks to the owning bridge, passing the object itself
 * as the target. Field values live here in a map: SetField and FindField touch it directly, while
 * the typed getters read through the bridge and then check the type.
 */
#include "platform/vendors/android/JavaObject.h"

#include <span>

#include "platform/vendors/android/JavaBridge.h"

namespace vendors::android {

JavaValue JavaObject::Call(std::string_view method, std::initializer_list<JavaValue> args) {
    return bridge_.Invoke(*this, method, std::span<const JavaValue>(args.begin(), args.size()));
}

JavaValue JavaObject::Call(std::string_view method, const std::vector<JavaValue>& args) {
    return bridge_.Invoke(*this, method, args);
}

namespace {
// The stored type must match exactly, with no widening: a field set as a 32-bit integer makes
// GetLongField throw.
template <class T>
T FieldAs(JavaBridge& bridge, JavaObject& object, std::string_view field) {
    JavaValue value = bridge.ReadField(object, field);
    if (auto* typed = std::get_if<T>(&value)) return *typed;
    throw JavaException("java.lang.NoSuchFieldError: " + std::string(field) + " of " +
                        object.className() + " has another type");
}
}  // namespace

std::int64_t JavaObject::GetLongField(std::string_view field) {
    return FieldAs<std::int64_t>(bridge_, *this, field);
}

std::int32_t JavaObject::GetIntField(std::string_view field) {
    return FieldAs<std::int32_t>(bridge_, *this, field);
}

bool JavaObject::GetBoolField(std::string_view field) {
    return FieldAs<bool>(bridge_, *this, field);
}

void JavaObject::RunOnUiThread(std::function<void()> task) {
    bridge_.RunOnUiThread(*this, std::move(task));
}

void JavaObject::SetField(std::string_view field, JavaValue value) {
    // Found without making a key, so refilling an object's fields is free.
    if (auto it = fields_.find(field); it != fields_.end()) {
        it->second = std::move(value);
        return;
    }
    fields_.emplace(std::string(field), std::move(value));
}

// Returns null for an absent field. The pointer refers to the stored value itself, so a later
// SetField on that field changes what it shows.
const JavaValue* JavaObject::FindField(std::string_view field) const {
    auto it = fields_.find(field);
    return it == fields_.end() ? nullptr : &it->second;
}

}  // namespace vendors::android
