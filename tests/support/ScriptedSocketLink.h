// A socket link for the tests that answers from a queue of replies and,
// once the queue is empty, fails every receive with one code: a link that
// neither ends nor answers, which the real link never is for long.
#pragma once

#include "platform/SocketLink.h"

#include <deque>
#include <string>
#include <vector>

namespace kaldu::test {

class ScriptedSocketLink : public platform::SocketLink {
public:
    std::deque<std::string> replies;
    int failure = -99;              // code of every receive after the replies
    std::vector<std::string> sent;  // every text sent, in order

    void start() override {}
    void end() override {}
    int connect(const std::string&, int) override { return 1; }
    int sendString(int, const std::string& text) override {
        sent.push_back(text);
        return 0;
    }
    int getString(int, std::string& reply) override {
        reply.clear();
        if (replies.empty())
            return failure;
        reply = replies.front();
        replies.pop_front();
        return int(reply.size());
    }
    int sendFile(int, const std::string&, const std::string&) override { return 0; }
    int disconnect(int) override { return 0; }
};

}  // namespace kaldu::test
