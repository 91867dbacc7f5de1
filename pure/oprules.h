// The window-free rules of the device operations: the texts they make from reply bytes and the
// decisions the shared operation skeleton takes. Std only, so unit tests need no frame or link.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of a checksum text with its NUL, as the job record keeps it.
constexpr size_t CHECKSUM_TEXT_SIZE = 10;
// Result codes the operations act on themselves (the rest only reach the result mapping).
constexpr short RESULT_WRONG_ADAPTER = 22;
constexpr short RESULT_NO_DEVICE = 39;
constexpr short RESULT_NO_ADAPTER = 50;
constexpr short RESULT_NOT_BLANK = 56;

// Characters of a device signature.
constexpr size_t SIGNATURE_LENGTH = 8;

// The checksum text of a 16-bit value sent low byte first: four upper-case hexadecimal digits.
void checksumText(char (&text)[CHECKSUM_TEXT_SIZE], uint8_t low, uint8_t high);

// The signature as it may be shown: every byte outside the printable range 0x20 to 0x7E becomes a
// blank, so that control bytes cannot reach the message box.
void signatureText(const uint8_t (&bytes)[SIGNATURE_LENGTH], char (&text)[SIGNATURE_LENGTH + 1]);

// What an operation does with the pass and fail counts before it runs.
enum class CountRule { Keep, Restart };
// Repeating the same operation by hand adds to the counts; another operation, or any operation in
// handler mode, starts them from zero.
CountRule counterRule(bool handlerMode, short lastCommand, short commandId);

// What an operation does with a result byte before it looks at the payload.
enum class ResultStep { Retry, GoOn };
// Adapter and socket codes (wrong adapter, no device, no adapter) make the operator fix the socket
// and the exchange run again; every other value, success and an aborted read included, goes on.
ResultStep retryStep(int result);

// What a successful verify of a device means for its reset polarity.
enum class PolarityCheck { Pass, Mismatch };
// Only a serial PROM with a chosen polarity (0 LOW, 1 HIGH) is tested: the byte read back, taken
// as a signed byte, must equal the choice. PLDs and "not chosen" (2) pass untested.
PolarityCheck polarityCheck(bool isPld, short resetPolarity, uint8_t readBack);
