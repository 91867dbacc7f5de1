// Message texts by id through the one shared buffer.
#include "app/messages.h"

#include <string>

#include "app/frame.h"
#include "pure/textutil.h"
#include "platform/resource.h"

char msgBuffer[MSG_TEXT_SIZE];

namespace {

const char emptyText[] = "";

}  // namespace

const char* loadMsg(int id)
{
    const std::string* s = platform::res::module().string(id);
    if (s == nullptr || s->empty() || (*s)[0] == '\0')
        return emptyText;
    copyText(msgBuffer, s->c_str());
    return msgBuffer;
}

const char* TFrame::getMsg(int id)
{
    return loadMsg(id);
}
