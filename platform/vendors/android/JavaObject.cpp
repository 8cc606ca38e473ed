#include "platform/vendors/android/JavaObject.h"

#include "platform/vendors/android/JavaBridge.h"

namespace vendors::android {

JavaValue JavaObject::Call(const std::string& method, std::vector<JavaValue> args) {
    return bridge_.Invoke(*this, method, std::move(args));
}

namespace {
template <class T>
T FieldAs(JavaBridge& bridge, JavaObject& object, const std::string& field) {
    JavaValue value = bridge.ReadField(object, field);
    if (auto* typed = std::get_if<T>(&value)) return *typed;
    throw JavaException("java.lang.NoSuchFieldError: " + field + " of " + object.className() +
                        " has another type");
}
}  // namespace

std::int64_t JavaObject::GetLongField(const std::string& field) {
    return FieldAs<std::int64_t>(bridge_, *this, field);
}

std::int32_t JavaObject::GetIntField(const std::string& field) {
    return FieldAs<std::int32_t>(bridge_, *this, field);
}

bool JavaObject::GetBoolField(const std::string& field) {
    return FieldAs<bool>(bridge_, *this, field);
}

void JavaObject::RunOnUiThread(std::function<void()> task) {
    bridge_.RunOnUiThread(*this, std::move(task));
}

const JavaValue* JavaObject::FindField(const std::string& field) const {
    auto it = fields_.find(field);
    return it == fields_.end() ? nullptr : &it->second;
}

}  // namespace vendors::android
