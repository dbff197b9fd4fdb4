#pragma once

#include <memory>

class QWidget;
class TGeraRelBaseForm;

// Factories of the report dialogs.
std::unique_ptr<TGeraRelBaseForm> cria_GeraRelCliForm(QWidget* parent = nullptr);
std::unique_ptr<TGeraRelBaseForm> cria_GeraRelAniForm(QWidget* parent = nullptr);

// Registers the report dialogs with the main window, under the names its report page opens.
void registra_telas_reports();
