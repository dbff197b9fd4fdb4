#pragma once

#include "service_orders/anexos/anexos_os.h"

#include <QDialog>

class QLabel;
class QTableWidget;
namespace os { struct Documento; }

// "Imagens da OS": the attachments of a saved order; files and pictures from disk, renamed and
// deleted at once, webcam frames with the order's save, the preview of pictures and "Visualizar".
class TOSImagensForm : public QDialog
{
    Q_OBJECT
public:
    TOSImagensForm(os::Documento& d, QWidget* parent = nullptr);

    void adicionar(bool imagem);
    void webcam();
    void alterarDescricao();
    void excluir();
    void visualizar();
    QTableWidget* grade() const { return grade_; }
    QLabel* previa() const { return previa_; }

private:
    void carrega();
    void mostraAtual();
    QString arquivo(int linha) const;

    os::Documento& doc_;
    osanexos::Ordem ordem_;
    QString diretorio_;
    std::vector<osanexos::Anexo> anexos_;
    QTableWidget* grade_;
    QLabel* usuario_;
    QLabel* previa_;
};
