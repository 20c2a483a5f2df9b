/*
 * Appends each playback or load call to a request log and then trims the log through KeepLatest.
 * Two fields stand in for the music channel: the clip name, empty when stopped, and a paused flag.
 * PlayMusic, PauseMusic, ResumeMusic and StopMusic update them after logging, and the playing and
 * paused queries are derived from them. RequestsOf filters the log, and the stream operator prints
 * a request as a call.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "platform/util/KeepLatest.h"

namespace engine {

AudioClipPtr NullAudioBackend::Load(const std::filesystem::path& file) {
    // The file is not opened here, so a path with nothing behind it still gives a clip, named
    // after its stem and without data.
    auto clip = std::make_shared<AudioClip>(AudioClip{file.stem().string(), file, nullptr});
    requests_.push_back({Op::Load, clip->name});
    KeepLatest(requests_, kKeptRequests);
    return clip;
}

void NullAudioBackend::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    requests_.push_back({Op::PlayMusic, clip.name, loop, volume});
    KeepLatest(requests_, kKeptRequests);
    musicClip_ = clip.name;
    // New music starts unpaused even if the previous clip was paused.
    paused_ = false;
}

void NullAudioBackend::SetMusicVolume(float volume) {
    requests_.push_back({Op::SetMusicVolume, {}, false, volume});
    KeepLatest(requests_, kKeptRequests);
}

void NullAudioBackend::PauseMusic() {
    requests_.push_back({Op::PauseMusic});
    KeepLatest(requests_, kKeptRequests);
    // Pausing a stopped channel is logged but leaves the flag false.
    if (!musicClip_.empty()) paused_ = true;
}

void NullAudioBackend::ResumeMusic() {
    requests_.push_back({Op::ResumeMusic});
    KeepLatest(requests_, kKeptRequests);
    paused_ = false;
}

void NullAudioBackend::StopMusic() {
    requests_.push_back({Op::StopMusic});
    KeepLatest(requests_, kKeptRequests);
    musicClip_.clear();
    paused_ = false;
}

void NullAudioBackend::PlayEffect(const AudioClip& clip, float volume, int group) {
    requests_.push_back({Op::PlayEffect, clip.name, false, volume, group});
    KeepLatest(requests_, kKeptRequests);
}

void NullAudioBackend::StopEffects(int group) {
    // The unused loop and volume take their default values, so this equals a Request built with
    // just the op and group set.
    requests_.push_back({Op::StopEffects, {}, false, 0, group});
    KeepLatest(requests_, kKeptRequests);
}

std::vector<NullAudioBackend::Request> NullAudioBackend::RequestsOf(Op op) const {
    std::vector<Request> out;
    // The matches are copied, so the result stays valid after further requests or ClearRequests.
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(out),
                 [op](const Request& r) { return r.op == op; });
    return out;
}

const char* NullAudioBackend::OpName(Op op) {
    switch (op) {
        case Op::Load:
            return "Load";
        case Op::PlayMusic:
            return "PlayMusic";
        case Op::SetMusicVolume:
            return "SetMusicVolume";
        case Op::PauseMusic:
            return "PauseMusic";
        case Op::ResumeMusic:
            return "ResumeMusic";
        case Op::StopMusic:
            return "StopMusic";
        case Op::PlayEffect:
            return "PlayEffect";
        case Op::StopEffects:
            return "StopEffects";
    }
    // Reached just for a value outside the enumerators.
    return "?";
}

std::ostream& operator<<(std::ostream& out, const NullAudioBackend::Request& r) {
    using Op = NullAudioBackend::Op;
    out << NullAudioBackend::OpName(r.op) << "(";
    switch (r.op) {
        case Op::Load:
            out << r.clip;
            break;
        case Op::PlayMusic:
            // A looping clip named theme at volume 0.5 prints as PlayMusic(theme, loop, volume
            // 0.5).
            out << r.clip << (r.loop ? ", loop" : ", once") << ", volume " << r.volume;
            break;
        case Op::SetMusicVolume:
            out << r.volume;
            break;
        case Op::PlayEffect:
            out << r.clip << ", volume " << r.volume << ", group " << r.group;
            break;
        case Op::StopEffects:
            out << "group " << r.group;
            break;
        // PauseMusic, ResumeMusic and StopMusic carry no arguments and print empty parentheses, as
        // in PauseMusic().
        default:
            break;
    }
    return out << ")";
}

}  // namespace engine
