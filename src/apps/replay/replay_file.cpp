/*
 * Writes and reads the binary replay format: a start block, one record per frame and an end mark.
 * ReplayEncoder appends records to a string, storing the screen size only when it changes, so
 * frames must be added and read in order. DecodeReplay goes through the bytes with a Reader,
 * checks each value before using it and refuses bad data with a SimError. A file that merely stops
 * early, as after a crash, is still accepted with its whole frames and marked as cut short. Both
 * directions share the tags, flag bits and limits defined here, so a change to one side needs the
 * other.
 */
#include "apps/replay/replay_file.h"

#include "apps/sim/sim_error.h"
#include "apps/sim/sim_options.h"
#include "platform/prefs_file.h"
#include "platform/regular_file.h"
#include "platform/render.h"
#include "platform/shown_text.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace dw {

namespace {

// The layout, every number little-endian:
//   start:  "DWREPLAY", u32 version, u64 seed, i32 width, i32 height, u8 ad faults, u8 flags,
//           u32 progress length, the progress text
//   frame:  'F', f32 time step, u8 flags, [i32 width, i32 height when the screen changed], u16 events,
//           each event u8 kind, u8 key or finger, f32 x, f32 y
//   end:    'E', u64 frames
constexpr char kMagic[8] = {'D', 'W', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr char kFrameTag = 'F';
constexpr char kEndTag = 'E';

constexpr std::uint8_t kStartAnalytics = 1;

constexpr std::uint8_t kFrameFocusLost = 1;
// Announces a width and a height right after the flags byte; without it those eight bytes are
// absent.
constexpr std::uint8_t kFrameScreen = 2;
constexpr std::uint8_t kFrameAnalyticsReady = 4;
constexpr std::uint8_t kFrameQuickStart = 8;
// Every flag ReadFrame accepts. A new flag must be added here too, or frames that carry it are
// refused.
constexpr std::uint8_t kFrameFlags = kFrameFocusLost | kFrameScreen | kFrameAnalyticsReady | kFrameQuickStart;

// The fault bits are part of the file format, so FaultBits and FaultsOf must agree on them.
constexpr std::uint8_t kNoFill = 1;
constexpr std::uint8_t kLoadError = 2;
constexpr std::uint8_t kShowError = 4;
constexpr std::uint8_t kCloseEarly = 8;
constexpr std::uint8_t kSlowLoad = 16;
constexpr std::uint8_t kAllFaults = kNoFill | kLoadError | kShowError | kCloseEarly | kSlowLoad;

// The game never steps more than this at once (its loop caps the measured time), nor does the simulator.
constexpr float kMaxStepSec = static_cast<float>(SimOptions::kMaxDtSec);

// Packs the switches into one byte: noFill with closeEarly gives 1 | 8 = 9, which FaultsOf turns
// back into the same two.
std::uint8_t FaultBits(const HouseAdFaults& faults) {
    return static_cast<std::uint8_t>((faults.noFill ? kNoFill : 0) | (faults.loadError ? kLoadError : 0) |
                                     (faults.showError ? kShowError : 0) |
                                     (faults.closeEarly ? kCloseEarly : 0) |
                                     (faults.slowLoad ? kSlowLoad : 0));
}

HouseAdFaults FaultsOf(std::uint8_t bits) {
    HouseAdFaults faults;
    faults.noFill = (bits & kNoFill) != 0;
    faults.loadError = (bits & kLoadError) != 0;
    faults.showError = (bits & kShowError) != 0;
    faults.closeEarly = (bits & kCloseEarly) != 0;
    faults.slowLoad = (bits & kSlowLoad) != 0;
    return faults;
}

bool IsScreenSide(int pixels) {
    return pixels >= 1 && pixels <= Screen::kMaxSide;
}

// The finite test refuses NaN and infinity; the bound holds on both sides of zero.
bool IsCoordinate(float value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxReplayCoordinate;
}

void PutBytes(std::string& out, const void* data, std::size_t size) {
    out.append(static_cast<const char*>(data), size);
}

// Appends a value with its lowest byte first, whatever the machine's own order: the u16 0x0102
// becomes 02 01. T sets the width in the file, so callers name it outright.
template <class T> void Put(std::string& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::uint64_t bits = 0;
    // A float's bit pattern is copied, not its value converted, so it reads back exactly.
    if constexpr (sizeof(T) == 4 && std::is_floating_point_v<T>) {
        std::uint32_t word = 0;
        std::memcpy(&word, &value, 4);
        bits = word;
    } else {
        // A negative number is sign-extended here, and the loop keeps just its low sizeof(T)
        // bytes, which Get turns back into the same number.
        bits = static_cast<std::uint64_t>(value);
    }
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    PutBytes(out, bytes, sizeof(T));
}

/// Reads the fields of a replay file in order; a field past the end marks the file as cut short.
class Reader {
  public:
    // Keeps a view and a reference, not copies, so both the bytes and the name must outlive the
    // Reader.
    Reader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    bool AtEnd() const { return at_ == bytes_.size(); }
    // Subtracting cannot wrap, since at_ moves only after Need has passed and so never goes beyond
    // the size. Adding size to at_ instead could overflow.
    bool Has(std::size_t size) const { return bytes_.size() - at_ >= size; }

    // Mirrors Put: the bytes 02 01 read as a u16 give 0x0102. Need comes first, so a field cut
    // short throws before at_ moves.
    template <class T> T Get() {
        Need(sizeof(T));
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // The step through unsigned char matters: a signed char of 0x80 or more would spread
            // ones over the higher bits.
            bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        }
        at_ += sizeof(T);
        if constexpr (std::is_floating_point_v<T>) {
            const auto word = static_cast<std::uint32_t>(bits);
            float value = 0.0f;
            std::memcpy(&value, &word, 4);
            return value;
        } else {
            return static_cast<T>(bits);
        }
    }
    // The view points into the caller's bytes; copy it if it must live longer.
    std::string_view GetBytes(std::size_t size) {
        Need(size);
        const std::string_view part = bytes_.substr(at_, size);
        at_ += size;
        return part;
    }

    // For content that is wrong, as opposed to missing. The offset named is where reading stopped,
    // which is just after the field at fault.
    [[noreturn]] void Refuse(const std::string& problem) const {
        throw SimError("replay " + name_ + " refused: " + problem + " (at byte " + std::to_string(at_) + ")");
    }

    /// Thrown when a field runs past the end of the file.
    struct CutShort {};

  private:
    // CutShort is kept apart from SimError so that DecodeReplay can forgive a file that ends early
    // but not one that holds bad values.
    void Need(std::size_t size) const {
        if (!Has(size)) {
            throw CutShort{};
        }
    }

    std::string_view bytes_;
    const std::string& name_;
    std::size_t at_ = 0;
};

ReplayStart ReadStart(Reader& in) {
    ReplayStart start;
    // kMagic has no closing zero, so its length is given explicitly.
    if (in.GetBytes(sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) {
        in.Refuse("it is not a Deepwake replay");
    }
    const auto version = in.Get<std::uint32_t>();
    // Only the exact version is read, and it is checked before any field whose place could depend
    // on it.
    if (version != kReplayVersion) {
        in.Refuse("its version is " + std::to_string(version) + "; this game reads version " +
                  std::to_string(kReplayVersion));
    }
    start.seed = in.Get<std::uint64_t>();
    start.width = in.Get<std::int32_t>();
    start.height = in.Get<std::int32_t>();
    if (!IsScreenSide(start.width) || !IsScreenSide(start.height)) {
        in.Refuse("its screen of " + std::to_string(start.width) + "x" + std::to_string(start.height) +
                  " pixels is outside 1 to " + std::to_string(Screen::kMaxSide));
    }
    const auto faults = in.Get<std::uint8_t>();
    // Clears the known bits and refuses if one is left: the known ones add up to 31, so 33 leaves
    // 32 and is refused, rather than dropping a fault without a word.
    if ((faults & ~kAllFaults) != 0) {
        in.Refuse("it names an unknown fault of the ads");
    }
    start.adFaults = FaultsOf(faults);
    const auto flags = in.Get<std::uint8_t>();
    if ((flags & ~kStartAnalytics) != 0) {
        in.Refuse("its start holds an unknown flag");
    }
    start.analytics = (flags & kStartAnalytics) != 0;
    const auto length = in.Get<std::uint32_t>();
    // Checked before the text is taken. A length within the limit that runs past the end of the
    // file is a CutShort instead.
    if (length > kMaxPrefsFileBytes) {
        in.Refuse("its saved progress of " + std::to_string(length) +
                  " bytes is larger than a preferences file may be");
    }
    start.progress = std::string(in.GetBytes(length));
    return start;
}

InputEvent ReadEvent(Reader& in) {
    InputEvent event;
    const auto kind = in.Get<std::uint8_t>();
    // Checked before the cast, so that no value beyond the last kind becomes an enum. It relies on
    // TouchCanceled staying the last kind.
    if (kind > static_cast<std::uint8_t>(InputEvent::Kind::TouchCanceled)) {
        in.Refuse("an input event of unknown kind " + std::to_string(kind));
    }
    event.kind = static_cast<InputEvent::Kind>(kind);
    const auto id = in.Get<std::uint8_t>();
    const bool isKey = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
    const bool isTouch =
        event.kind == InputEvent::Kind::TouchBegan || event.kind == InputEvent::Kind::TouchMoved ||
        event.kind == InputEvent::Kind::TouchEnded || event.kind == InputEvent::Kind::TouchCanceled;
    // The one id byte means a key, a finger or nothing, depending on the kind. Ids run from 0 to
    // ids - 1, so an event that is neither key nor touch must carry 0.
    const std::size_t ids = isKey ? static_cast<std::size_t>(Key::Count) : isTouch ? Input::kMaxTouches : 1;
    if (id >= ids) {
        in.Refuse(std::string(isKey     ? "a key"
                              : isTouch ? "a finger"
                                        : "an input event") +
                  " numbered " + std::to_string(id) + ", outside its range");
    }
    // Fields the kind does not use get fixed values, so equal events decode equally.
    event.key = isKey ? static_cast<Key>(id) : Key::Space;
    event.fingerId = isTouch ? id : 0;
    event.position.x = in.Get<float>();
    event.position.y = in.Get<float>();
    // Positions are stored and checked for every kind, key events included.
    if (!IsCoordinate(event.position.x) || !IsCoordinate(event.position.y)) {
        in.Refuse("an input event's position is not a number within a million pixels");
    }
    return event;
}

// Takes the frame before because a record without a screen size means the size has not changed.
ReplayFrame ReadFrame(Reader& in, const ReplayFrame& previous) {
    ReplayFrame frame;
    frame.dtSec = in.Get<float>();
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(frame.dtSec >= 0.0f && frame.dtSec <= kMaxStepSec)) {
        in.Refuse("a frame's time step is not from 0 to 0.05 s");
    }
    const auto flags = in.Get<std::uint8_t>();
    if ((flags & ~kFrameFlags) != 0) {
        in.Refuse("a frame holds an unknown flag");
    }
    frame.focusLost = (flags & kFrameFocusLost) != 0;
    frame.analyticsReady = (flags & kFrameAnalyticsReady) != 0;
    frame.quickStart = (flags & kFrameQuickStart) != 0;
    // After a start of 1280x720, frames without the screen flag stay at that size; once one brings
    // 720x1280, the later ones inherit that.
    frame.width = previous.width;
    frame.height = previous.height;
    if ((flags & kFrameScreen) != 0) {
        frame.width = in.Get<std::int32_t>();
        frame.height = in.Get<std::int32_t>();
        if (!IsScreenSide(frame.width) || !IsScreenSide(frame.height)) {
            in.Refuse("a frame's screen is outside 1 to " + std::to_string(Screen::kMaxSide) +
                      " pixels a side");
        }
    }
    const auto count = in.Get<std::uint16_t>();
    // Checked before reserve, so a bad count cannot ask for needless memory.
    if (count > kMaxReplayEventsPerFrame) {
        in.Refuse("a frame holds " + std::to_string(count) + " input events, more than " +
                  std::to_string(kMaxReplayEventsPerFrame));
    }
    frame.events.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        frame.events.push_back(ReadEvent(in));
    }
    return frame;
}

} // namespace

// Remembers the start's screen size, against which the first frame is compared, just as
// DecodeReplay begins from it.
ReplayEncoder::ReplayEncoder(const ReplayStart& start) : width_(start.width), height_(start.height) {
    PutBytes(bytes_, kMagic, sizeof kMagic);
    Put<std::uint32_t>(bytes_, kReplayVersion);
    Put<std::uint64_t>(bytes_, start.seed);
    Put<std::int32_t>(bytes_, start.width);
    Put<std::int32_t>(bytes_, start.height);
    Put<std::uint8_t>(bytes_, FaultBits(start.adFaults));
    Put<std::uint8_t>(bytes_, start.analytics ? kStartAnalytics : 0);
    Put<std::uint32_t>(bytes_, static_cast<std::uint32_t>(start.progress.size()));
    bytes_ += start.progress;
}

// Does all its checks before the first byte is written, so a refused frame leaves the bytes, the
// frame count and the remembered size as they were. The limits on step, screen, event count and
// positions are those of ReadFrame.
bool ReplayEncoder::AddFrame(const ReplayFrame& frame) {
    if (frame.events.size() > kMaxReplayEventsPerFrame || !IsScreenSide(frame.width) ||
        !IsScreenSide(frame.height) || !(frame.dtSec >= 0.0f && frame.dtSec <= kMaxStepSec)) {
        return false;
    }
    for (const InputEvent& event : frame.events) {
        if (!IsCoordinate(event.position.x) || !IsCoordinate(event.position.y)) {
            return false;
        }
    }
    // A change of either side stores both.
    const bool screenChanged = frame.width != width_ || frame.height != height_;
    bytes_ += kFrameTag;
    Put<float>(bytes_, frame.dtSec);
    Put<std::uint8_t>(bytes_, static_cast<std::uint8_t>((frame.focusLost ? kFrameFocusLost : 0) |
                                                        (screenChanged ? kFrameScreen : 0) |
                                                        (frame.analyticsReady ? kFrameAnalyticsReady : 0) |
                                                        (frame.quickStart ? kFrameQuickStart : 0)));
    if (screenChanged) {
        Put<std::int32_t>(bytes_, frame.width);
        Put<std::int32_t>(bytes_, frame.height);
        // Must follow each stored size, as the decoder also compares against the latest frame and
        // not the start.
        width_ = frame.width;
        height_ = frame.height;
    }
    Put<std::uint16_t>(bytes_, static_cast<std::uint16_t>(frame.events.size()));
    for (const InputEvent& event : frame.events) {
        const bool isKey = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
        Put<std::uint8_t>(bytes_, static_cast<std::uint8_t>(event.kind));
        // Key and finger share this byte; the kind written before it tells the reader which one it
        // is.
        Put<std::uint8_t>(bytes_,
                          static_cast<std::uint8_t>(isKey ? static_cast<int>(event.key) : event.fingerId));
        Put<float>(bytes_, event.position.x);
        Put<float>(bytes_, event.position.y);
    }
    ++frames_;
    return true;
}

// Call once, after the last frame: the decoder refuses bytes that follow the mark. The count
// covers all frames added, also those already taken out.
void ReplayEncoder::AddEnd() {
    bytes_ += kEndTag;
    Put<std::uint64_t>(bytes_, frames_);
}

// Empties the buffer but keeps the frame count and the screen size, so a replay can be taken in
// pieces and joined in order. Take after 100 frames, add 50 more, and the end mark still says 150.
std::string ReplayEncoder::Take() {
    std::string taken;
    taken.swap(bytes_);
    return taken;
}

Replay DecodeReplay(std::string_view bytes, const std::string& name) {
    Reader in(bytes, name);
    Replay replay;
    try {
        replay.start = ReadStart(in);
    } catch (const Reader::CutShort&) {
        // A start that is cut short cannot be forgiven, since no frame can be played without it.
        in.Refuse(bytes.size() < sizeof kMagic ? "it is too short to be a replay"
                                               : "it ends inside its start");
    }
    // Stands in for a frame before the first, with only the screen size of the start.
    ReplayFrame previous;
    previous.width = replay.start.width;
    previous.height = replay.start.height;
    bool ended = false;
    while (!in.AtEnd() && !ended) {
        try {
            const auto tag = in.Get<char>();
            if (tag == kFrameTag) {
                // The frame is added only once ReadFrame has returned, so a record cut in the
                // middle leaves nothing behind.
                replay.frames.push_back(ReadFrame(in, previous));
                previous = replay.frames.back();
                // Only the size is needed for the next frame, so the copied events are dropped.
                previous.events.clear();
            } else if (tag == kEndTag) {
                const auto frames = in.Get<std::uint64_t>();
                // A mismatch means that frames were lost or added in between. An end mark whose
                // own count is cut off is treated as a missing mark.
                if (frames != replay.frames.size()) {
                    in.Refuse("its end mark counts " + std::to_string(frames) + " frames, but it holds " +
                              std::to_string(replay.frames.size()));
                }
                ended = true;
            } else {
                in.Refuse("a record of unknown kind");
            }
        } catch (const Reader::CutShort&) {
            // A crash or a kill cut the file inside this record: the frames before it are whole.
            break;
        }
    }
    if (ended && !in.AtEnd()) {
        in.Refuse("it goes on after its end mark");
    }
    // Also catches a file cut inside its first frame, where there is nothing to play.
    if (replay.frames.empty()) {
        in.Refuse("it holds no frame");
    }
    // True as well for a file that stops exactly between two records, where no CutShort was
    // thrown.
    replay.cutShort = !ended;
    return replay;
}

Replay ReadReplay(const std::string& path) {
    const RegularFileRead read = ReadRegularFile(path, kMaxReplayBytes);
    // Told apart from other failures so that the message can name the limit.
    if (read.status == RegularFileRead::Status::TooLarge) {
        throw SimError("replay " + ShownPath(path) + " refused: it is larger than " +
                       std::to_string(kMaxReplayBytes / (1024 * 1024)) + " MiB");
    }
    if (read.status != RegularFileRead::Status::Read) {
        throw SimError("replay " + ShownPath(path) + " cannot be read: " + read.problem);
    }
    // The temporary name lives until DecodeReplay returns, which is as long as its Reader refers
    // to it.
    return DecodeReplay(read.bytes, ShownPath(path));
}

} // namespace dw
