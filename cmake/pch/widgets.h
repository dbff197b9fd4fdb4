// Precompiled for every library with screens: Qt Widgets and the platform headers nearly all of
// them include. A header here changes rarely; when it does, everything rebuilds anyway.
#pragma once

#include "cmake/pch/core.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/ui/Messages.h"
