/*
 * Turns RGB frames into PNG files, normally away from the calling thread. Write queues a job, Work
 * pops it and runs WriteNow, which encodes into memory before anything goes to the file, and the
 * outcome waits in outcomes_ until TakeOutcomes. mutex_ guards the queue, the outcomes and both
 * flags; Work releases it while encoding and writing, so callers are not held up by the disk.
 */
#include "backend/sdl/screenshot_writer.h"

#include "platform/atomic_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

namespace dw {

namespace {

// The target of an SDL_RWops that keeps what is written in memory, so that
// the PNG can be encoded first and then written to disk in one atomic step.
struct MemoryFile {
    std::string bytes;
    bool failed = false; // the encoder does not check its writes, so this does
};

MemoryFile& FileOf(SDL_RWops* stream) {
    return *static_cast<MemoryFile*>(stream->hidden.unknown.data1);
}

// Reports whole items written, as SDL expects. The encoder calling this is C code, so an exception
// must not pass through it: running out of memory becomes the flag and a count of 0.
size_t Append(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    MemoryFile& file = FileOf(stream);
    try {
        file.bytes.append(static_cast<const char*>(data), size * count);
    } catch (const std::bad_alloc&) {
        file.failed = true;
        return 0;
    }
    return count;
}

Sint64 Size(SDL_RWops* stream) {
    return static_cast<Sint64>(FileOf(stream).bytes.size());
}

Sint64 NoSeek(SDL_RWops* /*stream*/, Sint64 /*offset*/, int /*whence*/) {
    return -1;
}

size_t NoRead(SDL_RWops* /*stream*/, void* /*data*/, size_t /*size*/, size_t /*count*/) {
    return 0;
}

// Frees only the stream object; the bytes belong to the MemoryFile local to EncodePng.
int Close(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

/// The picture as PNG bytes; nullopt with `problem` set when it cannot be encoded.
std::optional<std::string> EncodePng(const ScreenshotJob& job, std::string& problem) {
    // A 2 by 2 picture must hold exactly 12 bytes. The sides are widened before multiplying, so a
    // large picture does not overflow int.
    if (job.width <= 0 || job.height <= 0 ||
        job.rgb.size() != static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height) * 3) {
        problem = "the picture has no pixels";
        return std::nullopt;
    }
    // SDL only reads the pixels here.
    auto* pixels = const_cast<std::uint8_t*>(job.rgb.data());
    // The surface borrows the job's pixels without copying them, so the job must outlive it;
    // freeing the surface leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, job.width, job.height, 24,
                                                              job.width * 3, SDL_PIXELFORMAT_RGB24);
    SDL_RWops* stream = surface != nullptr ? SDL_AllocRW() : nullptr;
    if (stream == nullptr) {
        problem = SDL_GetError();
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    MemoryFile png;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &png;
    stream->write = &Append;
    stream->size = &Size;
    stream->seek = &NoSeek;
    stream->read = &NoRead;
    stream->close = &Close;
    // The 0 tells SDL_image to leave the stream open, so the SDL_RWclose below is its only close.
    const bool encoded = IMG_SavePNG_RW(surface, stream, 0) == 0;
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    if (!encoded || png.failed) {
        problem = std::string("cannot encode the PNG: ") + (png.failed ? "out of memory" : IMG_GetError());
        return std::nullopt;
    }
    return std::move(png.bytes);
}

} // namespace

ScreenshotWriter::ScreenshotWriter() {
    try {
        worker_ = std::thread(&ScreenshotWriter::Work, this);
    } catch (const std::system_error&) {
        // No threads here: Write writes each picture at once.
    }
}

ScreenshotWriter::~ScreenshotWriter() {
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join(); // the worker empties the queue before it ends
    }
}

std::optional<ScreenshotOutcome> ScreenshotQueue::Push(ScreenshotJob job) {
    // A replacement takes the old picture's place in the queue and is accepted even when the queue
    // is full. A picture already being written has left the queue, so it is not matched here.
    const auto same = std::find_if(jobs_.begin(), jobs_.end(),
                                   [&](const ScreenshotJob& waiting) { return waiting.path == job.path; });
    if (same != jobs_.end()) {
        *same = std::move(job);
        return std::nullopt;
    }
    if (jobs_.size() >= kMaxWaiting) {
        return ScreenshotOutcome{job.path,
                                 std::to_string(kMaxWaiting) +
                                     " screenshots are still waiting to be written; this one is dropped"};
    }
    jobs_.push_back(std::move(job));
    return std::nullopt;
}

std::optional<ScreenshotJob> ScreenshotQueue::Pop() {
    if (jobs_.empty()) {
        return std::nullopt;
    }
    ScreenshotJob job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
}

void ScreenshotWriter::Write(ScreenshotJob job) {
    // With no worker, the picture is written before Write returns, and the lock is taken only to
    // store its outcome.
    if (!worker_.joinable()) {
        ScreenshotOutcome outcome = WriteNow(job);
        std::lock_guard<std::mutex> lock(mutex_);
        outcomes_.push_back(std::move(outcome));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::optional<ScreenshotOutcome> refused = waiting_.Push(std::move(job))) {
            outcomes_.push_back(std::move(*refused));
            return;
        }
    }
    wake_.notify_one();
}

void ScreenshotWriter::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the last picture has been popped while it is still being
    // written, which writing_ shows.
    idle_.wait(lock, [this] { return waiting_.Empty() && !writing_; });
}

std::vector<ScreenshotOutcome> ScreenshotWriter::TakeOutcomes() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ScreenshotOutcome> taken;
    // Swapping under the lock empties the member, so each outcome is handed out once.
    taken.swap(outcomes_);
    return taken;
}

void ScreenshotWriter::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        // Closing does not end the loop by itself: Pop still returns the remaining jobs, and only
        // an empty queue leads to the return.
        wake_.wait(lock, [this] { return closing_ || !waiting_.Empty(); });
        std::optional<ScreenshotJob> job = waiting_.Pop();
        if (!job) {
            return; // closing, with nothing left to write
        }
        // Set before the lock is released, or Finish could see an empty queue and return with this
        // picture unwritten.
        writing_ = true;
        lock.unlock();
        ScreenshotOutcome outcome = WriteNow(*job);
        job.reset(); // its frame's pixels go before the next picture's
        lock.lock();
        writing_ = false;
        outcomes_.push_back(std::move(outcome));
        if (waiting_.Empty()) {
            idle_.notify_all();
        }
    }
}

ScreenshotOutcome ScreenshotWriter::WriteNow(const ScreenshotJob& job) {
    ScreenshotOutcome outcome{job.path, {}};
    const std::filesystem::path path(job.path);
    const std::string folder = path.parent_path().string();
    // A bare name such as "a.png" has no parent folder, so there is nothing to create. A folder
    // that already exists is not an error.
    if (job.createFolder && !folder.empty()) {
        std::error_code code;
        std::filesystem::create_directories(folder, code);
        if (code) {
            outcome.problem = "cannot create the folder " + folder + ": " + code.message();
            return outcome;
        }
    }
    const std::optional<std::string> png = EncodePng(job, outcome.problem);
    if (png) {
        WriteFileAtomically(folder, job.path, *png, outcome.problem);
    }
    return outcome;
}

} // namespace dw
