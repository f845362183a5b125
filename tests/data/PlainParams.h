#pragma once

#include "data/ParamSource.h"

#include <map>
#include <string>

// A small reader of the plain parameter source, so the limits can be checked without the
// store and the envelope: nested "name = {" blocks, "name = value" leaves, "//" comments.
// Stricter than the game's parser on purpose: anything else in the source is an error.
class PlainParams : public ParamSource {
public:
    bool Parse(const std::string& text, std::string* error);

    bool Has(const std::string& key) const override { return values_.count(key) != 0; }
    double Double(const std::string& key) const override;
    int32_t Int(const std::string& key) const override;

    void Set(const std::string& key, const std::string& value) { values_[key] = value; }
    void Erase(const std::string& key) { values_.erase(key); }

private:
    std::map<std::string, std::string> values_;
};
