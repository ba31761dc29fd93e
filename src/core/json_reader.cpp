#include "core/json_reader.hpp"

#include <cstring>

namespace rf {

namespace {

using json = nlohmann::json;

// Builds the value like nlohmann's own DOM parser while keeping the JSON path of the value
// being read, so that an error can say where it stands.
class PathTrackingBuilder {
public:
    PathTrackingBuilder(std::size_t maxDepth, const JsonStream* stream) : maxDepth_(maxDepth), stream_(stream) {}

    bool null() { return put(json(nullptr)); }
    bool boolean(bool v) { return put(json(v)); }
    bool number_integer(json::number_integer_t v) { return put(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
    bool string(json::string_t& v) { return put(json(std::move(v))); }
    bool binary(json::binary_t& v) { return put(json(json::binary_t(std::move(v)))); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (e.id == 406) {
            error_ = where() + ": number out of range: " + plainMessage(e);
        } else {
            error_ = "/: syntax error: " + std::string(e.what());
        }
        return false;
    }

    json& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    // "/a/0/b": where the next value goes.
    std::string where() const {
        std::string p;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const json& c = *stack_[i];
            p += '/';
            if (c.is_array()) {
                // The element being read is the next one (the last one when it is a container).
                const bool inside = i + 1 < stack_.size();
                p += std::to_string(inside ? c.size() - 1 : c.size());
            } else {
                p += i + 1 < stack_.size() ? keys_[i + 1] : key_;
            }
        }
        return p.empty() ? "/" : p;
    }

    static std::string plainMessage(const nlohmann::detail::exception& e) {
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'" -> the part after "] ".
        const char* w = e.what();
        const char* close = std::strstr(w, "] ");
        return close ? close + 2 : w;
    }

    json* slot(json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        if (stream_ && stack_.size() == 1 && key_ == stream_->key) stream_->restart();
        json& at = top[key_];
        at = std::move(v);
        return &at;
    }

    // True when the innermost open container is the streamed array.
    bool inStreamedArray() const {
        return stream_ && stack_.size() == 2 && stack_[0]->is_object() && stack_[1]->is_array() &&
               keys_[1] == stream_->key;
    }

    // Hands a finished element of the streamed array out and drops it from the tree.
    void handOut(json& element) {
        stream_->element(element, stack_.back()->size() - 1);
        element = nullptr;
    }

    bool put(json v) {
        json* at = slot(std::move(v));
        if (inStreamedArray()) handOut(*at);
        return true;
    }

    bool open(json container) {
        if (stack_.size() >= maxDepth_) {
            error_ = where() + ": nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        const std::string k = key_;
        json* c = slot(std::move(container));
        keys_.push_back(k);
        stack_.push_back(c);
        return true;
    }

    bool close() {
        json* done = stack_.back();
        stack_.pop_back();
        keys_.pop_back();
        if (inStreamedArray()) handOut(*done);
        return true;
    }

    std::size_t maxDepth_;
    const JsonStream* stream_;
    json root_;
    std::vector<json*> stack_;      // the open containers, outermost first
    std::vector<std::string> keys_; // the key each open container stands under in its parent
    std::string key_;               // the key of the next value in the innermost object
    std::string error_;
};

}  // namespace

nlohmann::json readJson(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    return readJson(text, file, errors, JsonStream{});
}

nlohmann::json readJson(std::string_view text, const std::string& file, std::vector<std::string>& errors,
                        const JsonStream& stream) {
    PathTrackingBuilder builder(kMaxJsonDepth, stream.element ? &stream : nullptr);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // Nothing in the parser should throw past the handler; a file never ends the program.
        errors.push_back(file + ": /: " + e.what());
        return json();
    }
    if (!ok) {
        errors.push_back(file + ": " + (builder.error().empty() ? std::string("/: cannot be parsed") : builder.error()));
        return json();
    }
    return std::move(builder.root());
}

}  // namespace rf
