/*
 * Draws nodes into an offscreen texture, shows that texture through a child sprite, and reads it
 * back as PNG bytes or a file. begin() pushes the texture as the renderer's target and end() pops
 * it. drawing_ keeps a second begin() from pushing again. clear() and readPixels() wrap themselves
 * in begin/end only when the caller has not already begun. Saving reads the pixels and converts
 * them to 24- or 32-bit. It encodes them through an SDL stream that appends to a string, and keeps
 * the result only when the header's width and height match the converted surface.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    return createObject<RenderTexture>(width, height, format);
}

RenderTexture::~RenderTexture() {
    // Pops the target if drawing is still open, so the renderer's target stack does not keep
    // pointing at this texture.
    if (drawing_) {
        end();
    }
}

bool RenderTexture::init(int width, int height, Texture2D::PixelFormat format) {
    if (!Node::init()) {
        return false;
    }
    texture_ = createObject<Texture2D>(width, height, format);
    if (!texture_) {
        return false;
    }
    // The sprite sits at half the content size so that it covers the node's box from its origin: a
    // 200×100 texture gives position (100, 50).
    sprite_ = Sprite::createWithTexture(texture_.get());
    const Size size = texture_->getContentSize();
    sprite_->setPosition(Vec2(size.width / 2, size.height / 2));
    setContentSize(size);
    addChild(sprite_.get());
    return true;
}

void RenderTexture::begin() {
    // Guarded so that repeated begin() calls push the target once, which lets one end() balance
    // them.
    if (!drawing_) {
        Director::getInstance()->getRenderer().pushTarget(*texture_);
        drawing_ = true;
    }
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Maps 0..1 to 0..255 with clamping and rounding: 0.5 gives 127.5, which rounds to 128, and
    // 1.7 clamps to 255.
    const auto channel = [](float value) {
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
    };
    Renderer& renderer = Director::getInstance()->getRenderer();
    // Clearing must hit this texture, so it becomes the target for the call and is popped again
    // only if it was not already open.
    const bool wasDrawing = drawing_;
    begin();
    renderer.clear(Color4B(channel(r), channel(g), channel(b), channel(a)));
    if (!wasDrawing) {
        end();
    }
}

void RenderTexture::end() {
    if (drawing_) {
        Director::getInstance()->getRenderer().popTarget();
        drawing_ = false;
        // A sprite may show this texture's new content.
        Director::requestRedraw();
    }
}

namespace {

// An SDL stream that appends to a string, so the PNG writer encodes to memory.
struct MemorySink {
    std::string bytes;
    bool failed = false;
};

size_t writeToSink(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    // data1 points at the MemorySink on encodePng's stack, so the stream is only valid during that
    // call.
    auto* sink = static_cast<MemorySink*>(stream->hidden.unknown.data1);
    try {
        sink->bytes.append(static_cast<const char*>(data), size * count);
    } catch (...) {
        sink->failed = true;
        return 0;
    }
    // Reports whole objects written, as SDL write callbacks do; returning 0 after a failed append
    // makes the encoder see a short write.
    return count;
}

Sint64 sinkSize(SDL_RWops* stream) {
    return static_cast<Sint64>(static_cast<MemorySink*>(stream->hidden.unknown.data1)->bytes.size());
}
// The offset and origin are ignored: every seek reports the end of what has been written so far.
Sint64 sinkSeek(SDL_RWops* stream, Sint64, int) {
    return sinkSize(stream);
}
size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
int sinkClose(SDL_RWops* stream) {
    // Runs when the encoder closes the stream, because encodePng passes a nonzero free flag to
    // IMG_SavePNG_RW.
    SDL_FreeRW(stream);
    return 0;
}

// The width and height in a PNG's header, checked for the signature.
bool pngSize(const std::string& bytes, uint32_t& width, uint32_t& height) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // Requires 33 bytes, enough for the offsets read below; it also requires the 8-byte signature
    // and an IHDR chunk type at offset 12.
    if (bytes.size() < 33 || bytes.compare(0, 8, signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    // Reads a big-endian 32-bit word, as PNG stores its header fields.
    auto word = [&](std::size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    width = word(16);
    height = word(20);
    return true;
}

}  // namespace

SurfacePtr RenderTexture::readPixels() {
    Renderer& renderer = Director::getInstance()->getRenderer();
    const bool wasDrawing = drawing_;
    begin();
    // The renderer reads the current target, which begin() has just made this texture.
    SurfacePtr pixels = renderer.readPixels();
    if (!wasDrawing) {
        end();
    }
    return pixels;
}

std::optional<std::string> RenderTexture::encodePng(bool isRGBA) {
    SurfacePtr pixels = readPixels();
    // A texture created without alpha is always encoded as RGB, whatever isRGBA says.
    return encodePng(pixels.get(), isRGBA && texture_->getPixelFormat() != Texture2D::PixelFormat::RGB888);
}

std::optional<std::string> RenderTexture::encodePng(SDL_Surface* pixels, bool isRGBA) {
    if (!pixels) {
        return std::nullopt;
    }
    SurfacePtr output;
    if (!isRGBA) {
        output.reset(SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB24, 0));
    } else {
        output.reset(SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ABGR8888, 0));
    }
    if (!output) {
        return std::nullopt;
    }
    MemorySink sink;
    // A custom stream whose callbacks write into sink.bytes, so no file is touched until the whole
    // PNG is known.
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        return std::nullopt;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = sinkSize;
    stream->seek = sinkSeek;
    stream->read = sinkRead;
    stream->write = writeToSink;
    stream->close = sinkClose;
    stream->hidden.unknown.data1 = &sink;
    const bool encoded = IMG_SavePNG_RW(output.get(), stream, 1) == 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Whole only if the header names the picture's own size.
    if (!encoded || sink.failed || !pngSize(sink.bytes, width, height) ||
        width != static_cast<uint32_t>(output->w) || height != static_cast<uint32_t>(output->h)) {
        return std::nullopt;
    }
    // Moves the bytes out of the sink.
    return std::move(sink.bytes);
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat, bool isRGBA, SaveCallback callback) {
    // A leading '/' counts as absolute; any other name, including an empty one, goes under the
    // writable path.
    const std::string path = !fileName.empty() && fileName.front() == '/'
                                 ? fileName
                                 : FileUtils::getInstance()->getWritablePath() + fileName;
    RefPtr<RenderTexture> keep(this);
    auto png = encodePng(isRGBA);
    const bool written = png && FileUtils::getInstance()->writeStringToFile(*png, path);
    // The callback runs even when encoding or writing failed; only the return value tells them
    // apart.
    if (callback) {
        callback(this, path);
    }
    return written;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback) {
    return saveToFile(fileName, ImageFormat::PNG, isRGBA, std::move(callback));
}

}  // namespace engine
