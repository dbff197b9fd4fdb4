#pragma once

#include "sales/prevendas/prevendas.h"

#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui {
class EditorDocumento;
class GradeLinhas;
class LinhaEntrada;
}

// The ticket's pages of lines: "Itens" (barcode "qtde*código", the kit's entry row, "Localizar",
// "Retirar", "Cadastrar Produto" and the grid) and "Serviços" (the services' price table, the
// entry row, "Retirar" and the grid). Each action runs a line rule of prevendas.h on the ticket
// and says so through `mudou`; the controls follow the window's state.
class ProdutosPreVenda : public QWidget
{
    Q_OBJECT
public:
    ProdutosPreVenda(ui::EditorDocumento& janela, prevendas::PreVenda& p, const prevendas::ConfigPreVenda& cfg, QWidget* pai);
    ~ProdutosPreVenda() override;

    void mostra();
    void limpa();
    void incluir();
    void leCodigoBarras();
    void retirar();
    void localizar();

    ui::LinhaEntrada* entrada() const { return entrada_; }
    QLineEdit* barras() const { return barras_; }

Q_SIGNALS:
    void mudou();

private:
    class Alvo;
    void produto(const std::optional<prevendas::ProdutoPV>& p, bool porCodigo);

    ui::EditorDocumento& janela_;
    prevendas::PreVenda& p_;
    const prevendas::ConfigPreVenda& cfg_;
    QLineEdit* barras_;
    ui::LinhaEntrada* entrada_;
    ui::GradeLinhas* grade_;
    QLabel* total_;
    std::unique_ptr<Alvo> alvo_;
};

class ServicosPreVenda : public QWidget
{
    Q_OBJECT
public:
    ServicosPreVenda(ui::EditorDocumento& janela, prevendas::PreVenda& p, const prevendas::ConfigPreVenda& cfg, QWidget* pai);

    void mostra();
    void limpa();
    void incluir();
    void retirar();
    ui::LinhaEntrada* entrada() const { return entrada_; }

Q_SIGNALS:
    void mudou();

private:
    void servico(const std::optional<prevendas::ProdutoPV>& s, bool porCodigo);

    ui::EditorDocumento& janela_;
    prevendas::PreVenda& p_;
    const prevendas::ConfigPreVenda& cfg_;
    QComboBox* tabela_;
    ui::LinhaEntrada* entrada_;
    ui::GradeLinhas* grade_;
    QLabel* total_;
};
