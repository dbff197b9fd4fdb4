#pragma once

#include "platform/ui/ListaFrame.h"

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
struct FiltroClientes;

// What the client list hands to the client list printout: the title typed by the user, the PDF
// file to write and the statement of the clients listed (bound values in `parametros`, already
// in list order).
struct ListagemClientes
{
    QString titulo;
    QString arquivo;
    QString sql;
    QVariantHash parametros;
};
// The printout registers itself here; until it does, "Listagem em PDF" stays disabled.
using GeraListagemClientes = std::function<void(const ListagemClientes&)>;
void define_listagem_clientes(GeraListagemClientes f);

// The client record card (a preview of one client); until it registers, "Imprimir Ficha
// Cadastral" stays disabled.
using MostraFichaCliente = std::function<void(int idcliente, QWidget* parent)>;
void define_ficha_cliente(MostraFichaCliente f);

// The "Clientes" tab: searches the clients of the current company, opens the client editor,
// deletes, prints and exports the list.
class TFrameCli : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameCli(QWidget* parent = nullptr);
    ~TFrameCli() override;

    // Refills the categories, the criteria (with the free-field captions) and the free-field
    // headers from the settings; the first show does it.
    void atualizaLayout();

    void listagemPdf();
    void listagemExcel() { exportarPlanilha(); }
    void somenteEmails();
    void fichaCadastral();
    void enviarEmail();
    void historicoProdutos();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void preparaLayout() override { atualizaLayout(); }
    QColor corLinha(const QVariantMap& linha) const override;
    void showEvent(QShowEvent* e) override;

private:
    // The current filters; binds the company.
    FiltroClientes filtro(QVariantHash& parametros) const;
    QString captionCampo(int n) const;

    QComboBox* categoria_;
    QToolButton* outros_;
    QMenu* comercial_;
    QAction* pdf_;
    QAction* ficha_;
    bool atualizando_ = false;
};
