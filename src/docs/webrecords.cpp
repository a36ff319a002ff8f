// The records between the application and its web-view program.
#include "docs/webrecords_internal.h"

#include "docs/webtext.h"

namespace tyx::docs {

namespace {

// Turns the bytes of a pipe into checked records, and builds commands in the same framing. feed
// appends to one buffer; take walks it from start_ and hands each whole record to parse, which
// checks it against the string shape_of gives for its kind. An unfinished tail waits for the next
// feed. A web_command grows by chained text and number calls, and bytes fills in its length last.
const unsigned char *bytes_at(const std::string &s, size_t i)
{
    return reinterpret_cast<const unsigned char *>(s.data()) + i;
}

// The shape of each kind: 't' a text, 'n' a number.
const char *shape_of(char kind)
{
    // A kind without a case here gets null, and parse then refuses its records as unknown.
    switch (kind) {
    case TYXWEB_REC_TITLE:
    case TYXWEB_REC_HISTORY:
    case TYXWEB_REC_ERROR:
        return "t";
    case TYXWEB_REC_RESOURCE:
        return "nnn";
    case TYXWEB_REC_LINK:
        return "ntt";
    case TYXWEB_REC_FOUND:
        return "nn";
    default:
        return nullptr;
    }
}

// Reads the body of one record (kind and fields); the empty text, or what
// is wrong with it.
std::string parse(const std::string &buf, size_t at, size_t length, web_record &out)
{
    if (length < 1)
        return "an empty record";
    out.kind = buf[at];
    const char *shape = shape_of(out.kind);
    if (!shape)
        return "a record of unknown kind " + std::to_string(static_cast<unsigned char>(out.kind));
    size_t i = at + 1, end = at + length;
    for (const char *s = shape; *s; s++) {
        if (end - i < 4)
            return "a record with too few fields";
        // Going through uint32_t keeps a length with its top bit set a large positive count
        // instead of a sign-extended one. It is compared with end - i below because i + n could
        // wrap.
        auto n = static_cast<size_t>(static_cast<uint32_t>(webtext_get32(bytes_at(buf, i))));
        i += 4;
        if (n > end - i)
            return "a field longer than its record";
        if (*s == 'n') {
            if (n != 4)
                return "a number that is not 4 bytes";
            out.numbers.push_back(webtext_get32(bytes_at(buf, i)));
        } else {
            if (!webtext_is_utf8(buf.data() + i, n))
                return "a text that is not UTF-8";
            out.texts.emplace_back(buf, i, n);
        }
        i += n;
    }
    if (i != end)
        return "a record with more fields than its kind has";
    return {};
}

} // namespace

void web_record_reader::feed(const char *bytes, size_t count)
{
    if (broken_ || !bytes)
        return;
    // What was taken goes before the buffer grows.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        // Waiting until half the buffer is taken saves moving bytes: of 100 held, 40 taken stay in
        // place, 60 are dropped.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes, count);
}

std::vector<web_record> web_record_reader::take(std::vector<std::string> &problems)
{
    std::vector<web_record> out;
    while (!broken_ && buffer_.size() - start_ >= 4) {
        auto length =
            static_cast<size_t>(static_cast<uint32_t>(webtext_get32(bytes_at(buffer_, start_))));
        if (length > TYXWEB_RECORD_MAX) {
            problems.push_back("a record of " + std::to_string(length) + " bytes");
            broken_ = true;
            buffer_.clear();
            start_ = 0;
            break;
        }
        // The record is still arriving: start_ stays on its length field, so a later take starts
        // it again.
        if (buffer_.size() - start_ - 4 < length)
            break;
        web_record r;
        std::string why = parse(buffer_, start_ + 4, length, r);
        if (why.empty())
            out.push_back(std::move(r));
        else
            problems.push_back(why);
        // A refused record is stepped over too: its length still tells where the next one begins.
        start_ += 4 + length;
    }
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return out;
}

web_command::web_command(char kind) : bytes_(5, '\0') { bytes_[4] = kind; }

web_command &web_command::text(const std::string &t)
{
    unsigned char n[4];
    webtext_put32(n, static_cast<int>(t.size()));
    bytes_.append(reinterpret_cast<const char *>(n), 4);
    bytes_ += t;
    return *this;
}

web_command &web_command::number(int32_t v)
{
    unsigned char n[4], b[4];
    webtext_put32(n, 4);
    webtext_put32(b, v);
    bytes_.append(reinterpret_cast<const char *>(n), 4);
    bytes_.append(reinterpret_cast<const char *>(b), 4);
    return *this;
}

const std::string &web_command::bytes()
{
    unsigned char n[4];
    // The length leaves out its own 4 bytes: a command with one number holds 4 + 1 + 4 + 4 = 13
    // bytes and gets 9. Overwriting the first four bytes lets bytes be called again after more
    // fields.
    webtext_put32(n, static_cast<int>(bytes_.size() - 4));
    bytes_.replace(0, 4, reinterpret_cast<const char *>(n), 4);
    return bytes_;
}

} // namespace tyx::docs
