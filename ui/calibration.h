// The auto-calibration dialog: with the calibration adapter in the socket it shows the currents the
// programmer measures on its supplies, read in turn every 333 ms from Execute until Cancel. Firmware
// from major version 4 on has no PVsp supply: the dialog then drops that row and reads two channels.
#pragma once

#include <QWidget>  // before the window headers, which keep a QPointer<QWidget>

#include <cstdint>

#include "ui/testloopdialog.h"

class TFrame;

class TCalibrationDialog : public TTestLoopDialog {
public:
    TCalibrationDialog(TFrame& frame, const char* resName);
    ~TCalibrationDialog() override;

    // Texts, the rows the firmware has and their current format, the currents at zero.
    void SetupWindow() override;
    // Sets the programmer up, reads until Cancel or Esc, ends with the end command.
    void runCalibration();

    int16_t pvspPresent = 0;       // the PVsp row is shown and read
    char currentFormat[128] = {};  // the format of the three current lines

protected:
    void runLoop() override { runCalibration(); }

private:
    void showCurrent(int id, float milliamps);
    void showZeroCurrents();
};
