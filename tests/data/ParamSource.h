#pragma once

#include <cstdint>
#include <string>

// The game-parameter store as the games see it: a key that is not there reads as 0.
class ParamSource {
public:
    virtual ~ParamSource() = default;
    virtual bool Has(const std::string& key) const = 0;
    virtual double Double(const std::string& key) const = 0;
    virtual int32_t Int(const std::string& key) const = 0;
};
