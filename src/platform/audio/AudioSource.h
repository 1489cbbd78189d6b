#pragma once
// A sound source on a game object: one clip at a time (Play, Stop, isPlaying) plus overlapping
// one-shots, routed to a mixer group ("BG" music, "SFX" effects) of the process's mixer.
//
// Scene fields: clip (by name), volume (0..1), loop, group, playOnStart. The source on the
// AudioService is made when the behaviour is created (or at its first use, if that comes
// earlier) and released when it is destroyed; until then the settings are only kept here.
// Disabling the behaviour or its object stops what it plays. Main thread only.
#include <memory>
#include <string>

#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioService.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class AudioSource final : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    bool playOnStart = false;  // Play() once, before the first frame

    const ClipPtr& clip() const { return clip_; }
    // The clip Play() starts; a different clip stops the one playing (one-shots go on).
    void SetClip(ClipPtr clip);
    // 0..1, applied at once to what plays; NaN is logged and ignored.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Read when Play() starts the clip.
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // The mixer group; changing it on a live source stops what it plays.
    const std::string& group() const { return group_; }
    void SetGroup(std::string group);

    // The clip from its start, replacing what the clip slot played. Even at volume 0 (inaudible).
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // The clip (not a one-shot) is playing.
    bool isPlaying() const;
    // `clip` once over whatever plays, at volume × volumeScale. A null clip is logged, not played.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

    // The service source; {} before creation and after destruction. For tests and tools that
    // read the recording back end.
    AudioSourceHandle handle() const { return handle_; }

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    // The live service with this source made on it, creating the source when needed. Null after
    // OnDestroy.
    AudioService* Live();
    // The service the source was made on, while it and the source exist.
    AudioService* Existing() const;
    void Release();

    ClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    std::string group_;
    std::weak_ptr<AudioService> service_;  // the platform may go first (tests swap platforms)
    AudioSourceHandle handle_;
    bool released_ = false;
};

}  // namespace hw
