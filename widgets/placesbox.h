#pragma once

#include <QStringList>

class QComboBox;

// Fills `box` with `places`, then with the root folders of the mounted, ready volumes that
// are not among them. Each item shows its folder with native separators and holds the
// folder itself as item data.
void FillPlacesBox(QComboBox *box, const QStringList &places);
