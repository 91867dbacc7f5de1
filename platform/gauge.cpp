/*
 * Paints a gauge and keeps its value inside its range. The control holds the range, value and text
 * format; the widget keeps only a pointer to it and reads them afresh at each paint, so a setter
 * just changes a field and asks for a repaint. Setters also work before the widget exists, because
 * they check the handle first.
 */
#include "platform/gauge.h"

#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

#include <algorithm>

// Draws the gauge: a sunken frame, the filled part in the highlight colour and the text centred,
// in the highlight's text colour where it lies over the filled part.
class GaugeWidget : public QWidget {
public:
    GaugeWidget(TGauge* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        const QRect outer = rect();
        p.fillRect(outer, pal.base());
        qDrawShadePanel(&p, outer, pal, true, 1);
        // One pixel for the frame plus the margin; a negative margin counts as 0.
        const int m = 1 + std::max(0, owner_->margin_);
        const QRect inner = outer.adjusted(m, m, -m, -m);
        if (inner.isEmpty())
            return;

        const int span = owner_->max_ - owner_->min_;
        // A range whose ends are equal shows an empty bar instead of dividing by zero.
        const double part = span > 0 ? double(owner_->value_ - owner_->min_) / span : 0.0;
        QRect filled = inner;
        if (owner_->horizontal_) {
            filled.setWidth(int(inner.width() * part + 0.5));
        } else {
            const int h = int(inner.height() * part + 0.5);
            // A vertical bar grows upwards. QRect's bottom is the last row inside, hence the + 1:
            // with rows 0 to 99 and h = 30 the top is 70, and h = 0 leaves an empty rectangle.
            filled.setTop(inner.bottom() + 1 - h);
        }
        if (!filled.isEmpty())
            p.fillRect(filled, pal.highlight());

        const QString text = QString::fromStdString(owner_->GetDisplayText());
        if (text.isEmpty())
            return;
        p.setFont(font());
        p.save();
        p.setClipRect(inner);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(inner, Qt::AlignCenter, text);
        p.restore();
        // The same text at the same place again, clipped to the bar, so a character that straddles
        // the bar's end changes colour exactly there.
        if (!filled.isEmpty()) {
            p.setClipRect(filled);
            p.setPen(pal.color(QPalette::HighlightedText));
            p.drawText(inner, Qt::AlignCenter, text);
        }
    }

private:
    TGauge* owner_;
};

TGauge::TGauge(TWindow* parent, const char* title, int id, int x, int y, int w, int h, bool isHorizontal, int margin,
               TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), format_(title ? title : ""), horizontal_(isHorizontal),
      margin_(margin)
{
    className_ = "GAUGE";
}

void TGauge::SetRange(int minValue, int maxValue)
{
    min_ = minValue;
    // std::clamp in SetValue needs min_ <= max_, so a maximum below the minimum is raised to it.
    max_ = std::max(minValue, maxValue);
    // Pulls the old value into the new range: 80 becomes 50 when the range shrinks to 0..50.
    SetValue(value_);
    if (QWidget* w = GetHandle())
        w->update();
}

void TGauge::SetValue(int value)
{
    const int v = std::clamp(value, min_, max_);
    if (v == value_)
        return;
    value_ = v;
    // repaint draws before returning, so progress shows even while the caller keeps the event loop
    // waiting.
    if (QWidget* w = GetHandle(); w && w->isVisible())
        w->repaint();
}

std::string TGauge::GetDisplayText() const
{
    return platform::formatGaugeText(format_, value_);
}

void TGauge::SetWindowText(const char* text)
{
    format_ = text ? text : "";
    Title = format_;
    if (QWidget* w = GetHandle())
        w->update();
}

QWidget* TGauge::CreateWidget(QWidget* parentWidget)
{
    auto* w = new GaugeWidget(this, parentWidget);
    w->setObjectName(QStringLiteral("gauge"));
    return w;
}

namespace platform {

std::string formatGaugeText(const std::string& format, int value)
{
    std::string out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' at the end or before another character is copied as it is; "%d%%" with 45 gives
        // "45%".
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd') {
                out += std::to_string(value);
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace platform
