// The framer that hands the HTTP server only whole requests: where a message ends, and what is
// refused before all of it has arrived.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/RequestFraming.h"

namespace synthor::workbench {
namespace {

using Found = MessageFramer::Found;

// Calls next() once, so it reports the first result alone. A second message in the same bytes
// would stay in the framer until next() is called again.
MessageFramer::Next feed(MessageFramer& framer, const std::string& bytes) {
  framer.add(bytes.data(), bytes.size());
  return framer.next();
}

// Leaves the header block open: callers that want it ended add the empty line themselves. The
// request line is not part of count.
std::string withHeaders(std::size_t count, const std::string& end = "\r\n") {
  std::string text = "GET / HTTP/1.1" + end;
  for (std::size_t i = 0; i < count; ++i) text += "X-" + std::to_string(i) + ": a" + end;
  return text;
}

TEST(RequestFraming, MessagesAreCutAtTheirHeaderBlockAndBody) {
  struct Case {
    const char* what;
    std::string stream;
    std::vector<std::string> messages;
    bool leftOver;
  };
  const std::string get = "GET / HTTP/1.1\r\nHost: h\r\n\r\n";
  // The body {"a" is 4 bytes long, cut off as JSON on purpose: the framer goes by the length and
  // does not look at the content.
  const std::string post = "POST /api HTTP/1.1\r\ncontent-length: 4\r\n\r\n{\"a\"";
  const std::string bare = "POST / HTTP/1.1\nContent-Length: 2\n\nok";
  const Case cases[] = {
      {"a request without a body", get, {get}, false},
      {"a body of Content-Length bytes, the name in any case", post, {post}, false},
      {"line ends without CR", bare, {bare}, false},
      {"two requests sent together", get + post, {get, post}, false},
      {"a request and the start of the next", post + "GET /", {post}, true},
      {"a body still arriving", post.substr(0, post.size() - 1), {}, true},
      {"two equal lengths",
       "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx",
       {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx"},
       false},
      // A header whose name only begins like Content-Length says nothing of the body.
      {"a look-alike header",
       "GET / HTTP/1.1\r\nContent-Lengthy: 9\r\n\r\n",
       {"GET / HTTP/1.1\r\nContent-Lengthy: 9\r\n\r\n"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageFramer framer({});
    framer.add(c.stream.data(), c.stream.size());
    std::vector<std::string> found;
    // Takes messages until next() reports something else, so two requests sent together come out
    // in order. What is then still buffered is seen through partial().
    for (MessageFramer::Next next = framer.next(); next.found == Found::kMessage;
         next = framer.next()) {
      found.push_back(next.message);
    }
    EXPECT_EQ(found, c.messages);
    EXPECT_EQ(framer.partial(), c.leftOver);
  }
}

TEST(RequestFraming, AMessageArrivingByteByByteIsWholeOnlyAtItsLastByte) {
  const std::string post = "POST /api/parse HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
  MessageFramer framer({});
  // Stops one short of the end, so all bytes but the last are fed here. The header block ends well
  // before that, and the framer must still wait for the 3 bytes of body.
  for (std::size_t i = 0; i + 1 < post.size(); ++i) {
    ASSERT_EQ(feed(framer, post.substr(i, 1)).found, Found::kNeedMore) << "at byte " << i;
  }
  MessageFramer::Next last = feed(framer, post.substr(post.size() - 1));
  EXPECT_EQ(last.found, Found::kMessage);
  EXPECT_EQ(last.message, post);
  // Once the message is handed out, none of its bytes may remain buffered, or they would run into
  // the next request.
  EXPECT_FALSE(framer.partial());
}

TEST(RequestFraming, WhatIsPastTheCapsIsRefusedBeforeItAllArrives) {
  // Small caps let each row go past one limit alone. withHeaders(5) with its empty line is 16 + 5
  // * 8 + 2 = 58 bytes, far below 200, so its refusal can come just from the line count.
  MessageFramer::Caps caps;
  caps.headers = 4;
  caps.headerBytes = 200;
  caps.bodyBytes = 10;
  struct Case {
    const char* what;
    std::string stream;
    Found found;
    int status;
  };
  // Rows come in pairs around a limit: 4 header lines pass and 5 don't, a length of 10 passes and
  // 11 doesn't. The 11 is refused with no body byte sent. The length of thirteen digits has the
  // value 1, within the cap, so it is the number of digits that gets it refused.
  const Case cases[] = {
      {"as many header lines as allowed", withHeaders(4) + "\r\n", Found::kMessage, 0},
      {"one header line more", withHeaders(5) + "\r\n", Found::kRefused, 431},
      // Still no empty line: the block is refused while it is arriving.
      {"too many lines of a block not ended", withHeaders(6), Found::kRefused, 431},
      {"lines ending in LF alone count the same", withHeaders(6, "\n"), Found::kRefused, 431},
      {"a block of too many bytes not ended", "GET / HTTP/1.1\r\nX: " + std::string(300, 'a'),
       Found::kRefused, 431},
      {"a block of too many bytes, ended",
       "GET / HTTP/1.1\r\nX: " + std::string(300, 'a') + "\r\n\r\n", Found::kRefused, 431},
      {"a body longer than allowed, refused on its header",
       "POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", Found::kRefused, 413},
      {"a body of the most bytes allowed",
       "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789", Found::kMessage, 0},
      {"a body in chunks", "POST / HTTP/1.1\r\ntransfer-encoding: chunked\r\n\r\n", Found::kRefused,
       411},
      {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n",
       Found::kRefused, 400},
      {"a negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Found::kRefused, 400},
      {"a length of too many digits", "POST / HTTP/1.1\r\nContent-Length: 0000000000001\r\n\r\n",
       Found::kRefused, 400},
      {"two different lengths",
       "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy", Found::kRefused, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new framer for each row, so that neither buffered bytes nor a refusal carries over to the
    // next.
    MessageFramer framer(caps);
    MessageFramer::Next next = feed(framer, c.stream);
    EXPECT_EQ(next.found, c.found);
    // A whole message has status 0, and a refusal carries the HTTP status for its cause.
    EXPECT_EQ(next.status, c.status);
    if (c.found == Found::kRefused) {
      EXPECT_FALSE(next.reason.empty());
    }
  }
}

}  // namespace
}  // namespace synthor::workbench
