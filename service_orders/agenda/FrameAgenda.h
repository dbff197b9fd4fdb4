#pragma once

#include "service_orders/agenda/agenda.h"

#include <QWidget>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace ui { class Grade; }
namespace planejador { class Dia; class Mes; struct Item; }

// "Agenda": the company's appointments in a day planner with its calendar, a month planner or a
// list, over one search of the filter panel.
class TFrameAgenda : public QWidget
{
    Q_OBJECT
public:
    enum Visao { Dia = 1, Mes = 2, Listagem = 3 };

    explicit TFrameAgenda(QWidget* parent = nullptr);

    void setVisao(int v);
    int visao() const { return visao_; }
    // "Listar": the filter's appointments of what the view shows (the day, the month, all).
    void listar();
    void cadastrar();
    void alterar();
    void excluir();
    void agendarOS();
    void imprimir();
    void setDia(const QDate& d);
    void setMes(const QDate& d);
    // The current appointment (the item or row last clicked); 0 when none.
    int atual() const { return atual_; }
    void setAtual(int id) { atual_ = id; }
    const std::vector<QVariantMap>& linhas() const { return linhas_; }
    // The day planner's header: "dd/mm/yyyy - weekday".
    static QString cabecalho(const QDate& d);

protected:
    void showEvent(QShowEvent* e) override;

private:
    agenda::Filtro filtro() const;
    void mostra();
    void mostraMes(const QDate& d);
    void edita(db::Record r);
    void moveu(int id, const QDate& dia);
    QVariantMap linhaAtual() const;

    int visao_ = Mes;
    int atual_ = 0;
    bool pronto_ = false;
    std::vector<QVariantMap> linhas_;
    QPushButton *dia_, *mes_, *lista_, *cadastrar_, *alterar_, *excluir_;
    QComboBox* categoria_;
    QLineEdit *funcionario_, *nomeFuncionario_, *cliente_, *nomeCliente_;
    QCheckBox *pendente_, *concluido_, *cancelado_;
    QStackedWidget* paginas_;
    QCalendarWidget* calendario_;
    QLabel* cabecalho_;
    QLabel* tituloMes_;
    planejador::Dia* planDia_;
    planejador::Mes* planMes_;
    ui::Grade* grade_;
};
