// A progress gauge: a bar that fills with its value and shows the value as text through a format
// title such as "%d%%" (45 shows as "45%"). It is a child window placed anywhere, for instance over
// the status bar's text gadget.
#pragma once

#include <QWidget>  // before window.h, which keeps a QPointer<QWidget>

#include "platform/controls.h"

#include <string>

class TGauge : public TControl {
public:
    // title: the format of the text ("%d" is the value, "%%" a percent sign); margin: pixels
    // between the border and the bar.
    TGauge(TWindow* parent, const char* title, int id, int x, int y, int w, int h, bool isHorizontal = true,
           int margin = 1, TModule* module = nullptr);

    void SetRange(int minValue, int maxValue);
    void GetRange(int& minValue, int& maxValue) const
    {
        minValue = min_;
        maxValue = max_;
    }
    // Kept within the range; repaints at once when the shown value changes.
    void SetValue(int value);
    int GetValue() const { return value_; }
    void DeltaValue(int delta) { SetValue(value_ + delta); }
    void SetStep(int step) { step_ = step; }
    void StepIt() { DeltaValue(step_); }
    bool IsHorizontal() const { return horizontal_; }
    int GetMargin() const { return margin_; }

    // The text the gauge shows now.
    std::string GetDisplayText() const;

    // The title is the text format, not a text of its own.
    void SetWindowText(const char* text) override;
    std::string GetWindowTextString() const override { return format_; }

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void ConnectWidget() override {}

private:
    friend class GaugeWidget;
    std::string format_;
    int min_ = 0, max_ = 100, value_ = 0, step_ = 10;
    bool horizontal_;
    int margin_;
};

namespace platform {
// The gauge's text for a value: "%d" becomes the value, "%%" a percent sign, all else stays.
std::string formatGaugeText(const std::string& format, int value);
}
