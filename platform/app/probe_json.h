// A small JSON value for answers to the page's probe, so a game query builds its answer without a
// JSON library of its own. Objects keep their keys in sorted order (as every probe answer does).
#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace wh {

class ProbeJson {
public:
    ProbeJson();  ///< null
    ProbeJson(std::nullptr_t);
    ProbeJson(bool b);
    ProbeJson(int i);
    ProbeJson(double d);
    ProbeJson(std::string_view s);
    ProbeJson(const char* s) : ProbeJson(std::string_view(s)) {}
    ProbeJson(const std::string& s) : ProbeJson(std::string_view(s)) {}
    ProbeJson(glm::vec3 v);   ///< [x, y, z]
    ProbeJson(glm::ivec2 v);  ///< [x, y]
    static ProbeJson array();
    static ProbeJson object();

    ProbeJson(const ProbeJson& other);
    ProbeJson(ProbeJson&& other) noexcept;  ///< `other` may then only be assigned to or destroyed
    ProbeJson& operator=(ProbeJson other) noexcept;
    ~ProbeJson();

    /// Sets an object's member (a null value becomes an object first).
    ProbeJson& set(std::string_view key, const ProbeJson& value);
    /// Appends to an array (a null value becomes an array first).
    ProbeJson& push(const ProbeJson& value);
    bool isNull() const;
    /// Compact JSON text.
    std::string dump() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wh
