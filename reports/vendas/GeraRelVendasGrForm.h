#pragma once

#include "core/Telas.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QDialog>

class QChart;
class QChartView;
class QComboBox;
class QLineEdit;
class QRadioButton;
namespace ui { class DateEdit; }

// "Relatório Gráfico de Vendas" (7.2): billed sales of the chosen companies as a pie, bars or
// lines, per day of a period or per month of a year, drawn inside the dialog.
class TGeraRelVendasGrForm : public QDialog, public telas::RecebeEmpresa
{
    Q_OBJECT
public:
    explicit TGeraRelVendasGrForm(QWidget* parent = nullptr);
    ~TGeraRelVendasGrForm() override;

    void defineEmpresa(int id, const QString& nome) override;

    // "Gerar": false when no company is chosen (said) or the run failed.
    bool gerar();
    // "Salvar Imagem" into that file, ".bmp" added when it lacks it; the name written, or empty.
    QString salvaImagem(const QString& nome);
    // The points drawn by the last "Gerar".
    const std::vector<PontoGrafico>& pontos() const { return pontos_; }
    QChart* grafico() const { return chart_; }
    QChartView* vista() const { return vista_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void desenha();
    void atualizaTitulo();
    void atualizaNomesEmpresas();
    void habilita();

    QLineEdit* empresa_;
    QLineEdit* nomesEmpresa_;
    QRadioButton* porPeriodo_;
    QRadioButton* porAno_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QComboBox* mesInicial_;
    QComboBox* mesFinal_;
    QLineEdit* ano_;
    QComboBox* tipo_;
    QChart* chart_;
    QChartView* vista_;
    std::vector<PontoGrafico> pontos_;
};
