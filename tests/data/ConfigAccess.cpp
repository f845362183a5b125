#include "data/ConfigAccess.h"

#ifdef PELLORA_HAVE_STORAGE

#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace {

class SealedParams : public ParamSource {
public:
    bool Load(const std::string& path, std::string* error)
    {
        std::string text;
        if (!ReadEncipheredFile(path.c_str(), text, storage_settings::kConfigKey,
                                storage_settings::kKeyLength)) {
            *error = "cannot open " + path + " with the parameter-file key";
            return false;
        }
        // 0 means the whole text was read; 1 a syntax error, after which keys go missing.
        if (config_.Parse(text) != 0) {
            *error = "syntax error in " + path;
            return false;
        }
        return true;
    }

    bool Has(const std::string& key) const override
    {
        config_.GetDouble(key.c_str(), 0);
        return !config_.notFound;
    }
    double Double(const std::string& key) const override
    {
        return config_.GetDouble(key.c_str(), 0);
    }
    int32_t Int(const std::string& key) const override { return config_.GetInt(key.c_str(), 0); }

private:
    // The getters record whether the key was found, so they are not const.
    mutable OConfig config_;
};

}  // namespace

std::unique_ptr<ParamSource> LoadSealedParams(const std::string& path, std::string* error)
{
    auto params = std::make_unique<SealedParams>();
    if (!params->Load(path, error))
        return nullptr;
    return params;
}

#endif
