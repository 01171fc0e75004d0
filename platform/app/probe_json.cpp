// ProbeJson on the engine's JSON library.
#include "platform/app/probe_json.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace wh {

// Held behind impl_ so the header needs no JSON library. The value starts as null, and the
// constructors that delegate to the default one overwrite it.
struct ProbeJson::Impl {
    nlohmann::json j;
};

ProbeJson::ProbeJson() : impl_(std::make_unique<Impl>()) {}
ProbeJson::ProbeJson(std::nullptr_t) : ProbeJson() {}
ProbeJson::ProbeJson(bool b) : ProbeJson() { impl_->j = b; }
ProbeJson::ProbeJson(int i) : ProbeJson() { impl_->j = i; }
ProbeJson::ProbeJson(double d) : ProbeJson() { impl_->j = d; }
ProbeJson::ProbeJson(std::string_view s) : ProbeJson() { impl_->j = std::string(s); }
// Each float widens to a double, so 0.1f is dumped as 0.10000000149011612.
ProbeJson::ProbeJson(glm::vec3 v) : ProbeJson() { impl_->j = nlohmann::json::array({v.x, v.y, v.z}); }
ProbeJson::ProbeJson(glm::ivec2 v) : ProbeJson() { impl_->j = nlohmann::json::array({v.x, v.y}); }

ProbeJson ProbeJson::array() {
    ProbeJson a;
    a.impl_->j = nlohmann::json::array();
    return a;
}

ProbeJson ProbeJson::object() {
    ProbeJson o;
    o.impl_->j = nlohmann::json::object();
    return o;
}

ProbeJson::ProbeJson(const ProbeJson& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
ProbeJson::ProbeJson(ProbeJson&& other) noexcept : impl_(std::move(other.impl_)) {}
// Taking `other` by value does the copy or move before the body runs, so this only takes over a
// pointer and self-assignment works.
ProbeJson& ProbeJson::operator=(ProbeJson other) noexcept {
    impl_ = std::move(other.impl_);
    return *this;
}
// Defined here because unique_ptr needs the complete Impl to delete it.
ProbeJson::~ProbeJson() = default;

ProbeJson& ProbeJson::set(std::string_view key, const ProbeJson& value) {
    // Throws the library's type_error when this value is neither null nor an object.
    impl_->j[std::string(key)] = value.impl_->j;
    return *this;
}

ProbeJson& ProbeJson::push(const ProbeJson& value) {
    impl_->j.push_back(value.impl_->j);
    return *this;
}

bool ProbeJson::isNull() const { return impl_->j.is_null(); }

std::string ProbeJson::dump() const { return impl_->j.dump(); }

}  // namespace wh
