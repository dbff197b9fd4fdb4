#pragma once

#include "service_orders/faturamento/faturamento_os.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui {
class BlocoPlano;
class GradeEditavel;
}

// "Faturar OS": the instalments of one service order, laid out from a kind of payment and a
// term, saved and posted to finance, the conclusion offered when the total is reached, and the
// outsourced services billed as payables. Laid-out rows live in the dialog until "Gravar". The
// order's row stays locked while the dialog is open; a concluded order, or one another terminal
// holds, is shown for viewing only.
class TFaturarOSForm : public QDialog
{
    Q_OBJECT
public:
    TFaturarOSForm(const QVariant& idordem, QWidget* parent = nullptr);
    ~TFaturarOSForm() override;

    bool somenteLeitura() const { return somenteLeitura_; }
    const std::vector<documentos::Parcela>& parcelas() const { return parcelas_; }
    ui::BlocoPlano* plano() const { return plano_; }
    ui::GradeEditavel* gradeTerceirizados() const { return terc_; }
    // Whether a save went through (the list searches again).
    bool gravado() const { return gravado_; }

    void escolheEspecie(const QString& especie);
    void escolheTermo(int indice);
    void digitaCodigo(const QString& codigo);
    void lancar();
    void deletar();
    void faturarTerceirizados();
    void gravar();

private:
    void mostraTotais();
    void mostraParcelas();
    void lePlano();
    void removeParcela(int i);
    void mostraTerceirizados();
    void bloqueia();
    void releTravada();

    osfat::OrdemFat ordem_;
    os::ConfigOS cfg_;
    std::unique_ptr<os::TravaOS> trava_;
    std::vector<osfat::TermoOS> termos_;
    std::optional<osfat::TermoOS> termo_;
    std::vector<documentos::Parcela> parcelas_;
    std::vector<osfat::Terceirizado> terceirizados_;
    QStringList especies_;
    bool somenteLeitura_ = false;
    bool gravado_ = false;

    QLineEdit *nordem_, *cliente_, *total_, *faturado_, *terceirizado_;
    QComboBox *especie_, *termo_box_;
    QLineEdit* codigo_;
    QPushButton* lancar_;
    QLineEdit *desconto_, *pdesconto_, *acrescimo_, *pacrescimo_, *aFaturar_;
    ui::BlocoPlano* plano_;
    QLabel* seta_;
    QPushButton* deletar_;
    QWidget* painelTerc_;
    ui::GradeEditavel* terc_;
    QPushButton* faturarTerc_;
    QPushButton* gravar_;
    QPushButton* cancelar_;
};
