#include "tracer/camerapath.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fileerror.h"

namespace {

// Reads one 4-byte little-endian value; the target is left alone on a short
// read, which is counted in shortReads.
template <class T>
void readValue(std::FILE* file, T& target, int& shortReads) {
    static_assert(sizeof(T) == 4, "path file fields are 4 bytes");
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) == 4)
        std::memcpy(&target, bytes, 4);
    else
        ++shortReads;
}

// Why the keys read are not a camera path, or an empty text when they are:
// every number finite, the times in ascending order.
std::string keysProblem(const PointerList<PathKey>& keys, int count) {
    for (int i = 0; i < count; ++i) {
        const PathKey& k = *keys[i];
        const float values[] = {k.position.x,    k.position.y,    k.position.z,   k.orientation.w,
                                k.orientation.x, k.orientation.y, k.orientation.z};
        for (float v : values)
            if (!std::isfinite(v))
                return "not a camera path (key " + std::to_string(i + 1) + " holds a value that is not a number)";
        if (i > 0 && k.time < keys[i - 1]->time) return "not a camera path (key times are not in ascending order)";
    }
    return std::string();
}

template <class T>
bool writeValue(std::FILE* file, const T& value) {
    static_assert(sizeof(T) == 4, "path file fields are 4 bytes");
    return std::fwrite(&value, 4, 1, file) == 1;
}

// Bytes left between the current position and the end of the file.
long bytesRemaining(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? end - here : 0;
}

}  // namespace

CameraPath::CameraPath() {}

CameraPath::~CameraPath() {
    for (int i = 0; i < keys.count; ++i) delete keys[i];
}

void CameraPath::addKey(PathKey* key) {
    keys.append(key);
    count++;
}

bool CameraPath::load(const char* dir, const char* name, FileError* error) {
    if (count != 0) return false;
    const std::string path = std::string(dir) + "/" + name;
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reportFileError(error, openFailureCause(errno));
        return false;
    }

    // Header: closed flag and key count.
    int shortReads = 0;
    unsigned char closedByte = 0;
    if (std::fread(&closedByte, 1, 1, file) != 1) {
        closedByte = 0;
        ++shortReads;
    }
    closed = closedByte != 0;
    int32_t keyCount = 0;
    readValue(file, keyCount, shortReads);

    // The count is outside input: make no more keys than the data holds, at
    // least in part (a key cut short keeps constructed values in its missing fields).
    const long remaining = bytesRemaining(file);
    const long available = (remaining + PATH_KEY_BYTES - 1) / PATH_KEY_BYTES;
    std::string problem;
    if (keyCount < 0) {
        problem = "not a camera path (its key count is negative)";
        keyCount = 0;
    }
    if (keyCount > available) {
        problem = std::string(CAUSE_TRUNCATED) + " (" + std::to_string(keyCount) + " keys announced, " +
                  std::to_string(available) + " present)";
        keyCount = static_cast<int32_t>(available);
    } else if (remaining > static_cast<long>(keyCount) * PATH_KEY_BYTES && problem.empty()) {
        problem = "not a camera path (" + std::to_string(remaining - static_cast<long>(keyCount) * PATH_KEY_BYTES) +
                  " bytes follow the last key)";
    }

    // Keys.
    for (int32_t k = 0; k < keyCount; ++k) {
        PathKey* key = new PathKey();
        readValue(file, key->position.x, shortReads);
        readValue(file, key->position.y, shortReads);
        readValue(file, key->position.z, shortReads);
        readValue(file, key->orientation.w, shortReads);
        readValue(file, key->orientation.x, shortReads);
        readValue(file, key->orientation.y, shortReads);
        readValue(file, key->orientation.z, shortReads);
        readValue(file, key->time, shortReads);
        addKey(key);
    }
    std::fclose(file);

    // The path is kept as read; what is wrong with it is reported.
    if (!problem.empty()) reportFileError(error, problem);
    if (shortReads > 0) reportFileError(error, CAUSE_TRUNCATED);
    const std::string keys = keysProblem(this->keys, count);
    if (!keys.empty()) reportFileError(error, keys);
    return true;
}

bool CameraPath::save(const char* dir, const char* name, FileError* error) {
    const std::string path = std::string(dir) + name;
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reportFileError(error, errno == ENOENT || errno == ENOTDIR ? std::string("its folder does not exist")
                                                                   : openFailureCause(errno));
        return false;
    }

    const unsigned char closedByte = closed ? 1 : 0;
    bool ok = std::fwrite(&closedByte, 1, 1, file) == 1;
    ok = writeValue(file, static_cast<int32_t>(count)) && ok;
    for (int i = 0; i < count; ++i) {
        const PathKey& key = *keys[i];
        ok = writeValue(file, key.position.x) && writeValue(file, key.position.y) && writeValue(file, key.position.z) &&
             writeValue(file, key.orientation.w) && writeValue(file, key.orientation.x) &&
             writeValue(file, key.orientation.y) && writeValue(file, key.orientation.z) && writeValue(file, key.time) &&
             ok;
    }
    errno = 0;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) reportFileError(error, errno != 0 ? std::strerror(errno) : "the file could not be written");
    return ok;
}

void CameraPath::neighbours(int i, PathKey*& previous, PathKey*& next) const {
    if (i > 0)
        previous = keys[i - 1];
    else
        previous = closed ? keys[count - 1] : keys[0];
    if (i + 1 < count)
        next = keys[i + 1];
    else
        next = closed ? keys[0] : keys[i];
}

void CameraPath::computeTangents() {
    for (int i = 0; i < count; ++i) {
        PathKey* p;
        PathKey* n;
        neighbours(i, p, n);
        PathKey& key = *keys[i];
        const Vector3 dp = {(n->position.x - p->position.x) * 0.5f, (n->position.y - p->position.y) * 0.5f,
                            (n->position.z - p->position.z) * 0.5f};
        key.positionTangentIn = dp;
        key.positionTangentOut = dp;
        const Quaternion dq = {
            (n->orientation.w - p->orientation.w) * 0.5f, (n->orientation.x - p->orientation.x) * 0.5f,
            (n->orientation.y - p->orientation.y) * 0.5f, (n->orientation.z - p->orientation.z) * 0.5f};
        key.orientationTangentIn = dq;
        key.orientationTangentOut = dq;
    }
}

void CameraPath::evaluate(int t, PathKey& out) {
    // Empty path: the origin, looking along +z.
    out.position = {0.0f, 0.0f, 0.0f};
    out.orientation = {1.0f, 0.0f, 0.0f, 0.0f};
    if (count == 0) return;

    // Past the last key: wrap a closed path, hold an open one.
    const PathKey& last = *keys[count - 1];
    if (t > last.time) {
        if (!closed) {
            out.position = last.position;
            out.orientation = last.orientation;
            return;
        }
        // A loop of length 0 has nowhere to wrap to: stay at its start.
        t = last.time != 0 ? t % last.time : 0;
    }

    // Segment: the first key not before t.
    int i = 0;
    while (i < count && !(t <= keys[i]->time)) ++i;
    if (i == count) i = count - 2;
    if (i < 0) i = 0;
    const PathKey& cur = *keys[i];
    PathKey* prevKey;
    PathKey* nextKey;
    neighbours(i, prevKey, nextKey);
    const PathKey& next = *nextKey;

    // Time within the segment, in 64 bits: key times read from a file may lie
    // so far apart that their difference does not fit an int.
    int64_t local = t;
    int64_t span = static_cast<int64_t>(cur.time) - prevKey->time;
    if (span == 0)
        span = 1;
    else if (span > 0)
        local -= prevKey->time;
    else
        span = cur.time;  // first segment of a closed path: from 0 to the first key
    // A first key at time 0 leaves that segment empty; take it as length 1.
    if (span == 0) span = 1;

    // Hermite weights.
    const float s = static_cast<float>(local) / static_cast<float>(span);
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;

    out.position.x =
        h00 * cur.position.x + h10 * cur.positionTangentOut.x + h01 * next.position.x + h11 * next.positionTangentIn.x;
    out.position.y =
        h00 * cur.position.y + h10 * cur.positionTangentOut.y + h01 * next.position.y + h11 * next.positionTangentIn.y;
    out.position.z =
        h00 * cur.position.z + h10 * cur.positionTangentOut.z + h01 * next.position.z + h11 * next.positionTangentIn.z;

    // Orientation along the shorter arc: flip the next key onto cur's hemisphere.
    Quaternion q = next.orientation;
    Quaternion qt = next.orientationTangentIn;
    const Quaternion& c = cur.orientation;
    if (c.w * q.w + c.x * q.x + c.y * q.y + c.z * q.z < 0.0f) {
        q = {-q.w, -q.x, -q.y, -q.z};
        qt = {-qt.w, -qt.x, -qt.y, -qt.z};
    }
    const Quaternion& ct = cur.orientationTangentOut;
    out.orientation.w = h00 * c.w + h10 * ct.w + h01 * q.w + h11 * qt.w;
    out.orientation.x = h00 * c.x + h10 * ct.x + h01 * q.x + h11 * qt.x;
    out.orientation.y = h00 * c.y + h10 * ct.y + h01 * q.y + h11 * qt.y;
    out.orientation.z = h00 * c.z + h10 * ct.z + h01 * q.z + h11 * qt.z;
}
