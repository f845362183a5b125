#pragma once
// Sound banks: numbered sounds read from wave files. With the audio device held
// (mode 1) every sound is a static buffer of the mixer, so sounds overlap; without it
// (mode 0) they go through the simple wave player, one sound at a time. Either way each
// sound is converted to the mix once, when the bank takes it (or changes mode), never as it
// plays; a sound the mixer cannot hold stays silent, and only its header is ever read.

#include "platform/Audio.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class OWindow;

// The static buffer of one sound and the wave file it is filled from.
class OSoundData {
public:
    OSoundData() = default;
    ~OSoundData();
    OSoundData(const OSoundData&) = delete;
    OSoundData& operator=(const OSoundData&) = delete;

    bool Create(const char* path);  // maps the file and makes a buffer of its size
    bool Fill();                    // false leaves the sound silent
    void Play(bool restart);
    bool MapFile(const char* path);
    void Rewind();
    void Unmap();
    // Copies up to length sample bytes; past the end the rest of length is silence.
    // Returns the bytes copied.
    int32_t Read(uint8_t* destination, uint32_t length);
    uint32_t DataSize() const;

    std::vector<uint8_t> view;        // header and samples; empty when nothing is mapped
    const uint8_t* format = nullptr;  // the wave format record inside view
    int32_t position = 0;             // read position in the file
    uint32_t dataSize = 0;
    platform::SoundBuffer buffer = 0;
};

class OSound {
public:
    struct WavInfoStruct {
        std::string path;
        // The header and the samples, for the wave player; empty for a sound longer than the
        // mixer holds, which stays silent.
        std::vector<uint8_t> bytes;
        std::unique_ptr<OSoundData> soundData;  // mode 1 only; null when it failed
        // The wave player's form of the sound, while it has no buffer; 0 when the mixer
        // cannot take it.
        platform::WaveSound wave = 0;
    };

    OSound() = default;
    ~OSound();
    OSound(const OSound&) = delete;
    OSound& operator=(const OSound&) = delete;

    bool SetMode(OWindow* window, int mode);
    bool AddWav(int id, const char* path);
    void Play(int id, bool restart);
    void ReleaseDirectSound();
    std::unique_ptr<OSoundData> CreateSoundData(const char* path);
    // Gives the sound its wave player form when it has no buffer, and takes it away when it
    // has one.
    static void PrepareWave(WavInfoStruct& entry);

    bool enabled = true;
    bool directSound = false;  // the bank holds the audio device
    int mode = 0;              // 0 wave player, 1 static buffers
    std::map<int, WavInfoStruct> sounds;
};
