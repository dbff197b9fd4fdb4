#pragma once

#include "platform/ui/ListaFrame.h"
#include "service_orders/lista/lista_os.h"

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// "Ordem de Serviço": the service-order list tab. Statuses ticked in a list on the left, the date
// kind and period, the priority and three filter rows of a kind and a value; the grid with its
// tick boxes, colours of overdue orders and of each status, the "Total" of the result and an
// information panel on the right. Its actions open the editor and the invoicing dialog, delete
// and reverse orders and export the list.
class TFrameOS : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameOS(QWidget* parent = nullptr);

    QListWidget* listaSituacoes() const { return situacoes_; }
    QComboBox* tipoFiltro(int i) const { return tipos_[size_t(i)]; }
    QComboBox* valorFiltro(int i) const { return valores_[size_t(i)]; }
    QLabel* rotuloInformacao(int i) const { return rotulos_[size_t(i)]; }
    QListWidget* gradeSituacoes() const { return infoSituacoes_; }
    void setPrioridade(const QString& prioridade);
    oslista::Pesquisa pesquisa() const;

    void faturar();
    void estornar();
    void exportarExcel();
    void carregarInformacoes();
    void marcarTodos(bool marcar);
    // The colours of a listed row: text and background (invalid: the grid's own).
    std::pair<QColor, QColor> cores(const QVariantMap& linha, int coluna) const;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    QVariantMap carrega(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void preparaLayout() override;
    void linhasMudaram() override;
    QColor corLinha(const QVariantMap& linha) const override;
    void showEvent(QShowEvent* e) override;

private:
    // The current row read fresh: its id, or nothing when the list is empty, the order is gone
    // or (with `confere`) it is not the row last selected.
    QVariant ordemAtual(bool confere);
    void carregaSituacoes();
    void gravaSituacoes();
    void preparaValor(int i);
    void escondePainel(bool esconde);
    void escondeSituacoes(bool esconde);

    oslista::NomesOS nomes_;
    QString situacaoConcluida_;
    bool destacaPrazo_ = false;

    QListWidget* situacoes_;
    QCheckBox* marcaTudo_;
    QButtonGroup* prioridade_;
    std::array<QComboBox*, 3> tipos_{};
    std::array<QComboBox*, 3> valores_{};
    QWidget* painel_;
    std::array<QLabel*, 7> rotulos_{};
    QListWidget* infoSituacoes_;
    QCheckBox* escondeSituacoes_;
    QCheckBox* escondePainel_;
    QPushButton* faturar_;
    QPushButton* email_;
    QToolButton* imprimir_;
    QCheckBox* semValores_;
    QToolButton* outros_;
    QAction* estornar_;
    QAction* variasOS_;
    QAction* excel_;
    QToolButton* marcarTodos_;
};
