// The frame's side of the result mapping: acts on the decision of decideResult (app/messages.h).
// Kept apart from the texts so that fetching a text does not pull in the prompts.
#include "app/frame.h"
#include "app/messages.h"
#include "app/profile.h"

void TFrame::errorHandler(short code, short kind, const unsigned char* resultBytes)
{
    ResultDecision d = decideResult(code, kind, resultBytes, profile.isPld != 0, handlerMode != 0,
                                    abortFlag != 0, &TFrame::getMsg);
    if (d.ignored)
        return;
    if (d.prompt) {
        beep();
        messagePrompt(d.text, 1, 1);  // a warning; Cancel aborts the operation
    }
    if (d.abort)
        abortFlag = 1;
}
