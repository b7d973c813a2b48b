// A member of a window's Btn control array, made as every window makes its buttons.
#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace namvoro {

// Makes the button `index` of `form`'s control array `Btn`: a `Button` named "Btn<index>"
// with `caption` at `place`, never the default button (Enter acts on the focused one), stored
// at its index, its clicks going to `form`'s handler `click` with the index.
template <typename Button, typename Form, std::size_t Size>
Button* AddButton(Form* form, std::array<QPushButton*, Size>& Btn,
                  void (Form::*click)(std::int16_t), std::int16_t index, const QString& caption,
                  const QRect& place) {
  auto* button = new Button(caption, form);
  button->setObjectName(QStringLiteral("Btn%1").arg(index));
  button->setGeometry(place);
  button->setAutoDefault(false);
  Btn[static_cast<std::size_t>(index)] = button;
  QObject::connect(button, &QPushButton::clicked, form,
                   [form, click, index] { (form->*click)(index); });
  return button;
}

}  // namespace namvoro
