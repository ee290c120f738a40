#include "engine/core/PropertyList.h"

#include <plist/plist.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

plist_t toPlist(const Value& value) {
    switch (value.getType()) {
        case Value::Type::boolean:
            return plist_new_bool(value.asBool() ? 1 : 0);
        case Value::Type::integer:
            // This libplist has only an unsigned integer node; a negative number
            // stored as its two's complement is printed with its sign.
            return plist_new_uint(static_cast<uint64_t>(value.asInt64()));
        case Value::Type::real:
            return plist_new_real(value.asDouble());
        case Value::Type::string:
            return plist_new_string(value.asString().c_str());
        case Value::Type::vector: {
            plist_t array = plist_new_array();
            for (const Value& item : value.asValueVector()) {
                plist_array_append_item(array, toPlist(item));
            }
            return array;
        }
        case Value::Type::map: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : value.asValueMap()) {
                plist_dict_set_item(dict, key.c_str(), toPlist(item));
            }
            return dict;
        }
        case Value::Type::none:
            break;
    }
    return plist_new_string("");
}

std::optional<Value> fromPlist(plist_t node, int depth) {
    if (depth > PropertyList::maxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Value(flag != 0);
        }
        case PLIST_UINT: {
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            return Value(static_cast<int64_t>(number));  // read back as signed
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            return Value(number);
        }
        case PLIST_STRING: {
            // By pointer and length: a string holding a zero byte would trip
            // the library's own copy function.
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return Value(text ? std::string(text, static_cast<std::size_t>(length)) : std::string());
        }
        case PLIST_ARRAY: {
            ValueVector items;
            uint32_t count = plist_array_get_size(node);
            items.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                auto item = fromPlist(plist_array_get_item(node, i), depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                items.push_back(std::move(*item));
            }
            return Value(std::move(items));
        }
        case PLIST_DICT: {
            ValueMap entries;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                auto converted = fromPlist(item, depth + 1);
                std::string keyText = key ? key : "";
                std::free(key);
                if (!converted) {
                    std::free(iterator);
                    return std::nullopt;
                }
                entries[keyText] = std::move(*converted);
            }
            std::free(iterator);
            return Value(std::move(entries));
        }
        default:
            // Dates, data and keys are not used by this application: empty.
            return Value();
    }
}

// How deeply the elements of the text nest, counted the way any tolerant XML
// reader could see them, so a hostile file is refused before a parser walks
// it: every opening tag form counts ("<array>", "<array >", "<array\n>",
// "<array a='>'>"), a closing tag only ends the element it names, and
// comments, CDATA sections, declarations and processing instructions are
// skipped whole so nothing inside them can hide a level. Stops counting once
// past limit.
int nestingDepth(const std::string& xml, int limit) {
    std::vector<std::string> open;
    const std::size_t size = xml.size();
    auto skipPast = [&](std::size_t from, const char* end) {
        std::size_t found = xml.find(end, from);
        return found == std::string::npos ? size : found + std::strlen(end);
    };
    auto isNameChar = [](char c) {
        return c != '>' && c != '/' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
    };
    std::size_t at = xml.find('<');
    while (at != std::string::npos && at < size) {
        if (xml.compare(at, 4, "<!--") == 0) {
            at = skipPast(at + 4, "-->");
        } else if (xml.compare(at, 9, "<![CDATA[") == 0) {
            at = skipPast(at + 9, "]]>");
        } else if (xml.compare(at, 2, "<?") == 0) {
            at = skipPast(at + 2, "?>");
        } else if (xml.compare(at, 2, "<!") == 0) {
            // A declaration, perhaps with an internal subset in brackets.
            std::size_t end = at + 2;
            int brackets = 0;
            while (end < size && (xml[end] != '>' || brackets > 0)) {
                brackets += xml[end] == '[' ? 1 : xml[end] == ']' ? -1 : 0;
                ++end;
            }
            at = end + 1;
        } else {
            const bool closing = at + 1 < size && xml[at + 1] == '/';
            std::size_t nameStart = at + (closing ? 2 : 1);
            std::size_t nameEnd = nameStart;
            while (nameEnd < size && isNameChar(xml[nameEnd])) {
                ++nameEnd;
            }
            // The end of the tag, past quoted attribute values.
            std::size_t end = nameEnd;
            char quote = 0;
            while (end < size && (quote || xml[end] != '>')) {
                if (quote) {
                    quote = xml[end] == quote ? 0 : quote;
                } else if (xml[end] == '"' || xml[end] == '\'') {
                    quote = xml[end];
                }
                ++end;
            }
            const bool selfClosing = end < size && end > nameStart && xml[end - 1] == '/';
            std::string name = xml.substr(nameStart, nameEnd - nameStart);
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (closing) {
                if (!open.empty() && open.back() == name) {
                    open.pop_back();
                }
            } else if (!selfClosing) {
                open.push_back(std::move(name));
                if (static_cast<int>(open.size()) > limit) {
                    return static_cast<int>(open.size());
                }
            }
            at = end + 1;
        }
        at = at < size ? xml.find('<', at) : std::string::npos;
    }
    return static_cast<int>(open.size()) > 0 ? static_cast<int>(open.size()) : 0;
}

bool looksLikeXml(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text.compare(first, 3, "\xEF\xBB\xBF") == 0) {
        first += 3;
    }
    return first != std::string::npos && text[first] == '<';
}

}  // namespace

std::string PropertyList::toXml(const Value& root) {
    PlistPtr node(toPlist(root));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    std::string result(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return result;
}

std::optional<Value> PropertyList::parse(const std::string& xml) {
    // No well-formed XML holds a zero byte.
    if (xml.empty() || xml.size() > std::numeric_limits<uint32_t>::max() || !looksLikeXml(xml) ||
        xml.find('\0') != std::string::npos || nestingDepth(xml, maxDepth + 2) > maxDepth + 2) {
        return std::nullopt;
    }
    plist_t raw = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &raw);
    if (!raw) {
        return std::nullopt;
    }
    PlistPtr node(raw);
    return fromPlist(node.get(), 0);
}

std::optional<ValueMap> PropertyList::parseMap(const std::string& xml) {
    auto root = parse(xml);
    if (!root || root->getType() != Value::Type::map) {
        return std::nullopt;
    }
    return root->takeValueMap();  // a list of thousands of programs is not copied
}

std::optional<ValueVector> PropertyList::parseVector(const std::string& xml) {
    auto root = parse(xml);
    if (!root || root->getType() != Value::Type::vector) {
        return std::nullopt;
    }
    return root->takeValueVector();
}

}  // namespace engine
