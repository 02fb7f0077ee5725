#pragma once

#include <QByteArray>

// The HTML parser's tree building costs, for each tag, a walk over the
// elements still open, and for each paragraph a copy of every formatting
// element (b, font, ...) left open before it: hostile HTML with thousands of
// unclosed tags takes minutes, deep trees exhaust the stack. This pass
// follows the nesting and the formatting elements the way the parser does
// (closing where it surely closes, otherwise keeping elements open, so the
// counts err on the high side) and turns each start tag past a limit into
// text by blanking its "<". Frameset tags, which have no place in a message,
// are blanked too. The copy keeps the length of the original, so byte offsets
// stay valid for edits.
class HtmlNesting
{
public:
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxFormatting = 8;

    // The text with the start tags past `maxDepth` open elements or
    // `maxFormatting` formatting elements to reopen blanked; *blanked (when
    // given) is how many were.
    static QByteArray limit(const QByteArray& utf8, int maxDepth = kMaxDepth, int maxFormatting = kMaxFormatting,
                            int* blanked = nullptr);
};
