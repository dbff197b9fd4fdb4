#pragma once

#include "sales/pedidos/importacoes.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QMenu;
class QLineEdit;
namespace ui { class EditorDocumento; }

// The order editor's "Importar:" bar: the kind ("Pré-venda", "Orçamento", "Ordem de Serviço"),
// the code box, "Importar" and "Pesquisar" (the kind's lookup fills the box). Usable only while
// the editor browses; an import hands a new order value to `recebe`, then shows its warning and
// asks its status question, whose "Sim" is committed on its own.
class ImportacaoPedido : public QWidget
{
    Q_OBJECT
public:
    ImportacaoPedido(ui::EditorDocumento& janela, const pedidos::ConfigPedido& cfg, QWidget* pai);

    // Takes the imported order (the editor switches to insert mode with it).
    std::function<void(pedidos::Pedido)> recebe;

    void importar();
    void pesquisar();
    // "Importar XML NFe" at the end of the editor's "Outros" menu: a file chosen and read whole,
    // then a new order from its first invoice; a file that cannot be read changes nothing.
    void adicionaXml(QMenu* menu);
    void importarXml(const QString& arquivo);
    QComboBox* tipo() const { return tipo_; }
    QLineEdit* codigo() const { return codigo_; }

private:
    ui::EditorDocumento& janela_;
    const pedidos::ConfigPedido& cfg_;
    QComboBox* tipo_;
    QLineEdit* codigo_;
};
