#pragma once
// The GNSS points screen: a file of points (from a GNSS receiver, in WGS84 or HTRS07, or any
// coordinate file) carried between ΕΓΣΑ87, HTRS07 / TM07, HTRS07 and WGS84, shown with where
// each point lands, its accuracy said, and saved as a result file. Reached from the help.

#include "geodesy/geo_systems.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class GnssScreen;
}

namespace tavrelo {

class GnssScreen : public QWidget {
    Q_OBJECT
public:
    explicit GnssScreen(QWidget* parent = nullptr);
    ~GnssScreen() override;

    // At most this many points are listed; a larger file is converted and saved whole.
    static constexpr int kMaxRows = 2000;

private:
    void pointsFileButton_Click();
    void systemBox_Changed();
    void saveButton_Click();

    GeoSystem from() const;
    GeoSystem to() const;
    // Carries the chosen file's points and lists them; a Failure leaves the list empty.
    void convert();
    void showSystems();

    std::unique_ptr<Ui::GnssScreen> ui;
    std::string pointsPath_;  // the chosen file, empty while none is
};

}  // namespace tavrelo
