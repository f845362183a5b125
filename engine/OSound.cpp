#include "engine/OSound.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// The canonical header: the format record at 20, the data length at 40, samples at 44.
constexpr size_t kFormatOffset = 20;
constexpr size_t kDataSizeOffset = 40;
constexpr size_t kSamplesOffset = 44;
constexpr uint16_t kFormatPcm = 1;

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(Le16(p)) | (uint32_t(Le16(p + 2)) << 16);
}

platform::PcmFormat FormatOf(const uint8_t* record)
{
    return {Le16(record + 2), Le16(record + 14), int32_t(Le32(record + 4))};
}

// Only what the mixer plays; the samples themselves are checked by DataLength.
bool PlayableWave(const uint8_t* bytes, size_t size)
{
    if (size < kSamplesOffset)
        return false;
    const uint8_t* record = bytes + kFormatOffset;
    platform::PcmFormat format = FormatOf(record);
    return Le16(record) == kFormatPcm && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) && Le32(record + 4) > 0 &&
           Le32(record + 4) <= 0x7FFFFFFF;
}

// A header that promises more samples than the file holds (a file cut short, or a length
// field written before the samples were) plays what is there.
uint32_t DataLength(const uint8_t* bytes, size_t size)
{
    return uint32_t(std::min<uint64_t>(Le32(bytes + kDataSizeOffset), size - kSamplesOffset));
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    std::ifstream file(path ? path : "", std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    std::streamoff length = file.tellg();
    if (length < 0)
        return false;
    bytes->resize(size_t(length));
    file.seekg(0);
    return bool(file.read(reinterpret_cast<char*>(bytes->data()), length));
}

}  // namespace

OSoundData::~OSoundData()
{
    Unmap();
    platform::DestroySoundBuffer(buffer);
}

bool OSoundData::MapFile(const char* path)
{
    Unmap();
    if (!ReadWholeFile(path, &view) || !PlayableWave(view.data(), view.size())) {
        Unmap();
        return false;
    }
    format = view.data() + kFormatOffset;
    position = int32_t(kSamplesOffset);
    dataSize = DataLength(view.data(), view.size());
    return true;
}

void OSoundData::Unmap()
{
    view.clear();
    view.shrink_to_fit();
    format = nullptr;
    dataSize = 0;
    position = 0;
}

void OSoundData::Rewind()
{
    if (!view.empty())
        position = int32_t(kSamplesOffset);
}

uint32_t OSoundData::DataSize() const
{
    return view.empty() ? 0 : dataSize;
}

int32_t OSoundData::Read(uint8_t* destination, uint32_t length)
{
    const uint64_t end = kSamplesOffset + uint64_t(dataSize);
    if (view.empty() || uint64_t(position) >= end)
        return 0;
    const uint32_t count = uint32_t(std::min<uint64_t>(length, end - uint64_t(position)));
    std::memcpy(destination, view.data() + position, count);
    const uint8_t silence = FormatOf(format).bitsPerSample == 8 ? 128 : 0;
    std::memset(destination + count, silence, length - count);
    position += int32_t(count);
    return int32_t(count);
}

bool OSoundData::Create(const char* path)
{
    if (!MapFile(path))
        return false;
    buffer = platform::CreateSoundBuffer(FormatOf(format), dataSize);
    return buffer != 0;
}

bool OSoundData::Fill()
{
    Rewind();
    uint8_t* memory = platform::LockSoundBuffer(buffer);
    if (!memory) {
        // Nothing was written, so nothing may be played from it.
        platform::DestroySoundBuffer(buffer);
        buffer = 0;
        return false;
    }
    Read(memory, dataSize);
    platform::UnlockSoundBuffer(buffer);
    return true;
}

void OSoundData::Play(bool restart)
{
    if (buffer)
        platform::PlaySoundBuffer(buffer, restart);
}

OSound::~OSound()
{
    if (mode == 1)
        ReleaseDirectSound();
    for (auto& [id, entry] : sounds)
        platform::DestroyWave(entry.wave);
    sounds.clear();
}

void OSound::PrepareWave(WavInfoStruct& entry)
{
    if (entry.soundData) {
        platform::DestroyWave(entry.wave);
        entry.wave = 0;
    } else if (!entry.wave) {
        const uint8_t* file = entry.bytes.data();
        entry.wave = platform::CreateWave(FormatOf(file + kFormatOffset), file + kSamplesOffset,
                                          DataLength(file, entry.bytes.size()));
    }
}

std::unique_ptr<OSoundData> OSound::CreateSoundData(const char* path)
{
    auto data = std::make_unique<OSoundData>();
    if (!data->Create(path))
        return nullptr;
    // A failed fill keeps the (silent) data: the sound must not fall back to the wave
    // player with what the buffer could not take.
    data->Fill();
    return data;
}

void OSound::ReleaseDirectSound()
{
    for (auto& [id, entry] : sounds)
        entry.soundData.reset();
    if (directSound)
        platform::CloseAudio();
    directSound = false;
}

bool OSound::SetMode(OWindow*, int newMode)
{
    if (newMode == mode)
        return true;
    if (mode == 1) {
        ReleaseDirectSound();
        mode = 0;
        for (auto& [id, entry] : sounds)
            PrepareWave(entry);
        return true;
    }
    mode = 0;
    if (!platform::OpenAudio())
        return false;
    directSound = true;
    for (auto& [id, entry] : sounds) {
        entry.soundData = CreateSoundData(entry.path.c_str());
        PrepareWave(entry);
    }
    mode = 1;
    return true;
}

bool OSound::AddWav(int id, const char* path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes) || !PlayableWave(bytes.data(), bytes.size()))
        return false;
    WavInfoStruct& entry = sounds[id];
    entry.path = path;
    entry.bytes = std::move(bytes);
    entry.soundData.reset();
    platform::DestroyWave(entry.wave);
    entry.wave = 0;
    if (mode == 1)
        entry.soundData = CreateSoundData(path);
    PrepareWave(entry);
    return true;
}

void OSound::Play(int id, bool restart)
{
    auto it = sounds.find(id);
    if (it == sounds.end() || !enabled)
        return;
    WavInfoStruct& entry = it->second;
    if (mode == 1 && directSound && entry.soundData) {
        entry.soundData->Play(restart);
        return;
    }
    if (entry.wave)
        platform::PlayWave(entry.wave, restart);
}
