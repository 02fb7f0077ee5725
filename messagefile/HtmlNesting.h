#pragma once

#include <QByteArray>

// The HTML parser's tree building costs, for each tag, a walk over the
// elements still open; hostile HTML with thousands of unclosed tags takes
// minutes and deep trees exhaust the stack. This pass follows the nesting
// the way the parser builds it (closing where it surely closes, otherwise
// keeping elements open, so the count errs on the deep side) and turns each
// start tag past the limit into text by blanking its "<". Frameset tags,
// which have no place in a message, are blanked too. The copy keeps the
// length of the original, so byte offsets stay valid for edits.
class HtmlNesting
{
public:
    static constexpr int kMaxDepth = 256;

    // The text with the start tags past `maxDepth` open elements blanked;
    // *blanked (when given) is how many were.
    static QByteArray limit(const QByteArray& utf8, int maxDepth = kMaxDepth, int* blanked = nullptr);
};
