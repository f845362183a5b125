#include "engine/OSound.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/SoundFormat.h"
#include "storage/RegularFile.h"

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

// False when the file ends first or a read fails.
bool ReadFully(int fd, uint8_t* to, size_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(fd, to, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        length -= size_t(got);
    }
    return true;
}

// The mixer's own test: a sound longer than it holds would stay silent.
bool MixerHolds(const uint8_t* bytes, size_t size)
{
    return platform::MixableSound(FormatOf(bytes + kFormatOffset), DataLength(bytes, size));
}

enum class WaveFile {
    Refused,  // missing, not a regular file, unreadable or not a wave the mixer plays
    TooLong,  // a playable wave longer than the mixer holds: nothing of it is kept
    Read,
};

// The header and the samples that play, for a wave the mixer can play; the header alone
// decides, before the samples are read, so a sound that could never play costs nothing, and
// bytes after the samples are never read.
WaveFile ReadWave(const char* path, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    off_t length = 0;
    const int fd = OpenRegularFile(path, &length);
    if (fd < 0)
        return WaveFile::Refused;
    WaveFile result = WaveFile::Refused;
    if (length >= off_t(kSamplesOffset)) {
        const size_t size = size_t(length);
        uint8_t header[kSamplesOffset];
        if (ReadFully(fd, header, sizeof header) && PlayableWave(header, size)) {
            if (!MixerHolds(header, size)) {
                result = WaveFile::TooLong;
            } else {
                const uint32_t samples = DataLength(header, size);
                bytes->resize(sizeof header + samples);
                std::memcpy(bytes->data(), header, sizeof header);
                if (ReadFully(fd, bytes->data() + sizeof header, samples))
                    result = WaveFile::Read;
            }
        }
    }
    ::close(fd);
    if (result != WaveFile::Read) {
        bytes->clear();
        bytes->shrink_to_fit();
    }
    return result;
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
    if (ReadWave(path, &view) != WaveFile::Read) {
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
    } else if (!entry.wave && !entry.bytes.empty()) {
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
    const WaveFile read = ReadWave(path, &bytes);
    if (read == WaveFile::Refused)
        return false;
    WavInfoStruct& entry = sounds[id];
    entry.path = path;
    entry.bytes = std::move(bytes);
    entry.soundData.reset();
    platform::DestroyWave(entry.wave);
    entry.wave = 0;
    // A sound the mixer will never hold stays silent, in either mode.
    if (read == WaveFile::TooLong)
        return true;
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
